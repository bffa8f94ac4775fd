// The SDL2 backend's clock, sleep and message box.
#include <SDL.h>
#include <errno.h>
#include <sched.h>
#include <sys/prctl.h>
#include <time.h>

#include "platform/backend.h"
#include "platform/core/no_memory.h"

// SDL's box, like its video, ends the process when an allocation fails as it opens (it recurses on its own
// error): it is shown only with this much room to spare.
enum { MESSAGE_BOX_ROOM = 8 * 1024 * 1024 };

struct SleepState {
    bool slackRemoved;
};

static SleepState sleeper;

int64_t BackendCounter(void)
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (int64_t)now.tv_sec * 1000000000 + now.tv_nsec;
}

int64_t BackendCounterFrequency(void)
{
    return 1000000000;
}

void BackendSleep(uint32_t milliseconds)
{
    // The pacer yields thousands of times a frame: a plain yield, nothing else.
    if (milliseconds == 0) {
        sched_yield();
        return;
    }
    struct timespec pause = {(time_t)(milliseconds / 1000), (long)(milliseconds % 1000) * 1000000};
    while (nanosleep(&pause, &pause) != 0 && errno == EINTR) {
    }
}

void BackendSleepUntil(int64_t counter)
{
    // An absolute time on the counter's own clock: an interrupted sleep resumes to the same instant.
    struct timespec due = {(time_t)(counter / 1000000000), (long)(counter % 1000000000)};
    if (counter <= 0)
        return;
    // Linux lets a sleeper's wake-up slip by 50 us by default, to gather wake-ups; this timer is asked
    // for precision.
    if (!sleeper.slackRemoved)
        sleeper.slackRemoved = prctl(PR_SET_TIMERSLACK, 1UL) == 0;
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &due, nullptr) == EINTR) {
    }
}

void BackendMessageBox(const char *textUtf8, const char *captionUtf8, bool isError)
{
    Uint32 flags = isError ? SDL_MESSAGEBOX_ERROR : SDL_MESSAGEBOX_INFORMATION;
    // Without a display, or without the room, this fails at once; the text is on standard error already.
    if (CoreRoomToSpare(MESSAGE_BOX_ROOM))
        SDL_ShowSimpleMessageBox(flags, captionUtf8, textUtf8, nullptr);
}
