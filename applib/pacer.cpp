// The frame pacer: waits out what is left of the frame's period, yielding between counter samples.
#include "applib/pacer.h"
#include "platform/win32.h"

double periodMs;
double ticksPerMs;
int64_t lastTick;

bool PacerInit(void)
{
    periodMs = 1000.0 / 60.0;
    LARGE_INTEGER frequency;
    if (!QueryPerformanceFrequency(&frequency))
        return false;
    ticksPerMs = (double)frequency.QuadPart * 0.001;
    return true;
}

static int64_t CounterNow(void)
{
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    return counter.QuadPart;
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
    // At least one yield and one sample; a frame that ran over its period is followed at once.
    do {
        Sleep(0);
        lastTick = CounterNow();
    } while ((double)(lastTick - now) / ticksPerMs < remaining);
}
