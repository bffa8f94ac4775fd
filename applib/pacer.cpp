// The frame pacer: waits out what is left of the frame's period, yielding between counter samples; the
// low-power wait sleeps through most of it first.
#include <math.h>

#include "applib/pacer.h"
#include "platform/win32.h"

double periodMs;
double ticksPerMs;
int64_t lastTick;

// How long before the period's end a low-power sleep aims to wake, besides how late wakes have been of
// late: the stretch left to yielding. Chosen with the real game under Xvfb: less let more than 1% of the
// frames come over 1 ms late, more costs over 5% of a core.
static const double WAKE_MARGIN_MS = 0.2;
// Each wake's lateness moves the average by this share: a loaded system that wakes sleepers late widens the
// margin within a few frames, and one slow wake-up costs little yielding. Never more than WAKE_LATE_MAX_MS,
// lest a process stopped during a sleep give up sleeping for long.
static const double WAKE_LATE_WEIGHT = 0.1;
static const double WAKE_LATE_MAX_MS = 4.0;

static bool lowPower;
// A high-resolution waitable timer where the system has one; else null, and Sleep's whole milliseconds,
// made fine-grained with timeBeginPeriod(1), serve.
static HANDLE sleepTimer;
static bool timerPeriodSet;
// The average lateness of recent wakes: the margin's part measured at run time.
static double wakeLateMs;

bool PacerInit(void)
{
    periodMs = 1000.0 / 60.0;
    LARGE_INTEGER frequency;
    if (!QueryPerformanceFrequency(&frequency))
        return false;
    ticksPerMs = (double)frequency.QuadPart * 0.001;
    return true;
}

void PacerSetLowPower(bool on)
{
    lowPower = on;
    wakeLateMs = 0.0;
    if (!on || sleepTimer || timerPeriodSet)
        return;
    sleepTimer = CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION, TIMER_ALL_ACCESS);
    // The timer resolution goes back to the system's when the process ends.
    if (!sleepTimer)
        timerPeriodSet = timeBeginPeriod(1) == TIMERR_NOERROR;
}

static int64_t CounterNow(void)
{
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    return counter.QuadPart;
}

// Sleeps for about milliseconds in one call.
static void SleepFor(double milliseconds)
{
    if (sleepTimer) {
        LARGE_INTEGER due;
        // relative, in 100 ns units
        due.QuadPart = -(LONGLONG)(milliseconds * 10000.0);
        if (SetWaitableTimer(sleepTimer, &due, 0, nullptr, nullptr, FALSE) &&
            WaitForSingleObject(sleepTimer, INFINITE) == WAIT_OBJECT_0)
            return;
    }
    Sleep((DWORD)milliseconds);
}

void PacerWait(void)
{
    // Without a counter nothing can be measured: sleep one whole period instead of dividing by zero.
    if (ticksPerMs <= 0.0) {
        Sleep((DWORD)periodMs);
        return;
    }
    int64_t now = CounterNow();
    double remaining = periodMs - (double)(now - lastTick) / ticksPerMs;
    // The low-power wait sleeps until shortly before the end; it keeps track of how late it woke.
    double sleepMs = remaining - WAKE_MARGIN_MS - wakeLateMs;
    if (lowPower && sleepMs >= 0.1) {
        SleepFor(sleepMs);
        double lateMs = (double)(CounterNow() - now) / ticksPerMs - sleepMs;
        wakeLateMs += WAKE_LATE_WEIGHT * (fmin(fmax(lateMs, 0.0), WAKE_LATE_MAX_MS) - wakeLateMs);
    }
    // At least one yield and one sample; a frame that ran over its period is followed at once.
    do {
        Sleep(0);
        lastTick = CounterNow();
    } while ((double)(lastTick - now) / ticksPerMs < remaining);
}
