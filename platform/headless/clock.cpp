// The headless backend's virtual clock: it moves only in the sleeps or when a test moves it.
#include "platform/clock.h"
#include "platform/headless/headless.h"

enum {
    TICKS_PER_SECOND = 10000000,
    TICKS_PER_MILLISECOND = TICKS_PER_SECOND / 1000,
    DEFAULT_YIELD_TICKS = 1000,
};

struct VirtualClock {
    int64_t now;
    // What Sleep(0) costs, and how many there have been.
    int64_t yieldTicks;
    int64_t yieldCount;
    bool counterMissing;
    // How long after its due time a timer wait ends, and how many such waits there have been.
    int64_t timerLateTicks;
    int64_t timerWaitCount;
};

static VirtualClock virtualClock = {0, DEFAULT_YIELD_TICKS, 0, false, 0, 0};

// Clock contract.

int64_t ClockCounter(void)
{
    return virtualClock.now;
}

int64_t ClockFrequency(void)
{
    return virtualClock.counterMissing ? 0 : TICKS_PER_SECOND;
}

void ClockSleep(uint32_t milliseconds)
{
    if (milliseconds == 0) {
        virtualClock.now += virtualClock.yieldTicks;
        virtualClock.yieldCount++;
        return;
    }
    virtualClock.now += (int64_t)milliseconds * TICKS_PER_MILLISECOND;
}

void ClockSleepUntil(int64_t counter)
{
    virtualClock.timerWaitCount++;
    if (virtualClock.now < counter)
        virtualClock.now = counter;
    virtualClock.now += virtualClock.timerLateTicks;
}

// Test controls.

int64_t HeadlessClock(void)
{
    return virtualClock.now;
}

void HeadlessAdvanceClock(int64_t ticks)
{
    virtualClock.now += ticks;
}

void HeadlessSetYieldTicks(int64_t ticks)
{
    virtualClock.yieldTicks = ticks;
}

void HeadlessSetCounterMissing(bool missing)
{
    virtualClock.counterMissing = missing;
}

int64_t HeadlessYieldCount(void)
{
    return virtualClock.yieldCount;
}

void HeadlessSetTimerLateness(int64_t ticks)
{
    virtualClock.timerLateTicks = ticks;
}

int64_t HeadlessTimerWaitCount(void)
{
    return virtualClock.timerWaitCount;
}
