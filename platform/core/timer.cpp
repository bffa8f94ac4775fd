// Waitable timers over the clock seam (clock.h): one-shot, relative due times, waited for on one thread.
#include "platform/clock.h"
#include "platform/core/handles.h"
#include "platform/win32.h"

enum {
    TIMER_CAPACITY = 8,
    // Due times come in 100 ns units.
    DUE_UNITS_PER_SECOND = 10000000,
};

struct Timer {
    bool inUse;
    bool set;
    // On the clock's counter.
    int64_t due;
};

static Timer timers[TIMER_CAPACITY];

// The record behind a handle this file gave out and has not closed, else null.
static Timer *TimerOf(HANDLE handle)
{
    for (Timer &timer : timers) {
        if (handle == (HANDLE)&timer && timer.inUse)
            return &timer;
    }
    return nullptr;
}

HANDLE WINAPI CreateWaitableTimerExW(LPSECURITY_ATTRIBUTES attributes, LPCWSTR name, DWORD flags, DWORD access)
{
    (void)attributes;
    (void)access;
    // Named and manual-reset timers are not needed here; unknown flags are refused as Windows refuses them.
    if (name || (flags & ~(DWORD)CREATE_WAITABLE_TIMER_HIGH_RESOLUTION) != 0)
        return nullptr;
    for (Timer &timer : timers) {
        if (!timer.inUse) {
            timer = Timer{true, false, 0};
            return (HANDLE)&timer;
        }
    }
    return nullptr;
}

BOOL WINAPI SetWaitableTimer(HANDLE handle, const LARGE_INTEGER *dueTime, LONG period,
                             PTIMERAPCROUTINE completion, LPVOID completionArgument, BOOL resume)
{
    (void)completionArgument;
    (void)resume;
    Timer *timer = TimerOf(handle);
    // A due time on the calendar (positive) or a repeating timer is more than this subset keeps.
    if (!timer || !dueTime || dueTime->QuadPart > 0 || period != 0 || completion)
        return FALSE;
    int64_t frequency = ClockFrequency();
    if (frequency <= 0)
        return FALSE;
    int64_t units = -dueTime->QuadPart;
    // Whole seconds and the rest apart, so a long wait does not overflow the product.
    int64_t ticks = units / DUE_UNITS_PER_SECOND * frequency +
                    units % DUE_UNITS_PER_SECOND * frequency / DUE_UNITS_PER_SECOND;
    timer->due = ClockCounter() + ticks;
    timer->set = true;
    return TRUE;
}

DWORD WINAPI WaitForSingleObject(HANDLE handle, DWORD milliseconds)
{
    Timer *timer = TimerOf(handle);
    if (!timer)
        return WAIT_FAILED;
    // Nothing else could set it while this thread waits.
    if (!timer->set) {
        if (milliseconds == INFINITE)
            return WAIT_FAILED;
        ClockSleep(milliseconds);
        return WAIT_TIMEOUT;
    }
    int64_t due = timer->due;
    if (milliseconds != INFINITE) {
        int64_t limit = ClockCounter() + (int64_t)milliseconds * ClockFrequency() / 1000;
        if (limit < due) {
            ClockSleepUntil(limit);
            return WAIT_TIMEOUT;
        }
    }
    ClockSleepUntil(due);
    // An auto-reset timer clears on the wait that sees it fire.
    timer->set = false;
    return WAIT_OBJECT_0;
}

bool CoreCloseTimer(HANDLE handle)
{
    Timer *timer = TimerOf(handle);
    if (!timer)
        return false;
    *timer = Timer{};
    return true;
}

MMRESULT WINAPI timeBeginPeriod(UINT milliseconds)
{
    return milliseconds >= 1 ? TIMERR_NOERROR : TIMERR_NOCANDO;
}

MMRESULT WINAPI timeEndPeriod(UINT milliseconds)
{
    return milliseconds >= 1 ? TIMERR_NOERROR : TIMERR_NOCANDO;
}
