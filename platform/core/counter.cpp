// The performance counter and Sleep, over the clock seam (clock.h); no state of its own.
#include "platform/clock.h"
#include "platform/win32.h"

BOOL WINAPI QueryPerformanceFrequency(LARGE_INTEGER *frequency)
{
    int64_t rate = ClockFrequency();
    if (!frequency)
        return FALSE;
    frequency->QuadPart = rate > 0 ? rate : 0;
    return rate > 0;
}

BOOL WINAPI QueryPerformanceCounter(LARGE_INTEGER *counter)
{
    if (!counter)
        return FALSE;
    counter->QuadPart = ClockCounter();
    return TRUE;
}

void WINAPI Sleep(DWORD milliseconds)
{
    ClockSleep(milliseconds);
}
