// The clock on a POSIX system: CLOCK_MONOTONIC in nanoseconds, its sleeps; for backends that run on real time.
#include <errno.h>
#include <sched.h>
#include <sys/prctl.h>
#include <time.h>

#include "platform/clock.h"

enum { NANOSECONDS_PER_SECOND = 1000000000 };

struct SleepState {
    bool slackRemoved;
};

static SleepState sleeper;

int64_t ClockCounter(void)
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (int64_t)now.tv_sec * NANOSECONDS_PER_SECOND + now.tv_nsec;
}

int64_t ClockFrequency(void)
{
    return NANOSECONDS_PER_SECOND;
}

void ClockSleep(uint32_t milliseconds)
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

void ClockSleepUntil(int64_t counter)
{
    // An absolute time on the counter's own clock: an interrupted sleep resumes to the same instant.
    struct timespec due = {(time_t)(counter / NANOSECONDS_PER_SECOND), (long)(counter % NANOSECONDS_PER_SECOND)};
    if (counter <= 0)
        return;
    // Linux lets a sleeper's wake-up slip by 50 us by default, to gather wake-ups; this timer is asked
    // for precision.
    if (!sleeper.slackRemoved)
        sleeper.slackRemoved = prctl(PR_SET_TIMERSLACK, 1UL) == 0;
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &due, nullptr) == EINTR) {
    }
}
