// Ending signals turned into a close: the handler marks the request and wakes the wait; the queue closes.
#include <signal.h>

#include "platform/backend.h"
#include "platform/core/end_signals.h"
#include "platform/core/events.h"
#include "platform/core/window.h"
#include "platform/win32.h"

static const int ENDING[] = {SIGTERM, SIGHUP, SIGINT};

static struct {
    // Which of ENDING this program handles (not ignored by whoever started it); any (main only).
    bool caught[sizeof ENDING / sizeof ENDING[0]];
    bool catching;
    // A box holds the program up, so a signal cannot wait for the queue to serve it.
    volatile sig_atomic_t boxed;
    // The signal that asked, 0 before one came.
    volatile sig_atomic_t asked;
    bool closed;
} ending = {{}, false, 0, 0, false};

static void LetSignalsEnd(void)
{
    for (size_t i = 0; i < sizeof ENDING / sizeof ENDING[0]; i++) {
        if (ending.caught[i])
            signal(ENDING[i], SIG_DFL);
    }
}

static void OnEndingSignal(int number)
{
    // a second request ends the process at once, as a first one does before the window exists (it only
    // reads the window records)
    LetSignalsEnd();
    if (!CoreLocalWindow() || ending.boxed) {
        raise(number);
        return;
    }
    ending.asked = number;
    BackendWake();
}

void CoreCatchEndingSignals(void)
{
    sigset_t all;
    sigemptyset(&all);
    for (int number : ENDING)
        sigaddset(&all, number);
    for (size_t i = 0; i < sizeof ENDING / sizeof ENDING[0]; i++) {
        struct sigaction action = {};
        sigaction(ENDING[i], nullptr, &action);
        // nohup's SIGHUP, a background job's SIGINT
        if (action.sa_handler == SIG_IGN)
            continue;
        action.sa_handler = OnEndingSignal;
        action.sa_mask = all;
        action.sa_flags = SA_RESTART;
        ending.caught[i] = sigaction(ENDING[i], &action, nullptr) == 0;
        ending.catching = ending.catching || ending.caught[i];
    }
    // the backend makes what its wake needs outside the handler; the wait this wakes returns once, early
    if (ending.catching)
        BackendWake();
}

void CoreServeEndingSignals(void)
{
    if (ending.asked != 0 && CoreLocalWindow() && !ending.closed) {
        ending.closed = true;
        CoreCloseEvent();
    }
}

void CoreEndingSignalsEndAtOnce(bool atOnce)
{
    ending.boxed = atOnce;
}

void CoreEndAsSignalled(void)
{
    if (ending.asked != SIGINT)
        return;
    signal(SIGINT, SIG_DFL);
    raise(SIGINT);
}
