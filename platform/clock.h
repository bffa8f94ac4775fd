// What platform/core needs from a clock: a monotonic counter, its rate, and sleeps. posix/ implements it
// for the SDL2 backend; headless/ (a virtual clock) and web/ (the page's) implement their own.
#ifndef VEKMORA_PLATFORM_CLOCK_H
#define VEKMORA_PLATFORM_CLOCK_H

#include <stdint.h>

// Called by QueryPerformanceCounter / QueryPerformanceFrequency, the waitable timers and the message times:
// a monotonic counter and its ticks per second (0 where there is no counter).
int64_t ClockCounter(void);
int64_t ClockFrequency(void);

// Called by Sleep: Sleep(0) yields the processor (nothing else may run inside it); longer sleeps block.
void ClockSleep(uint32_t milliseconds);

// Called by WaitForSingleObject on a waitable timer: blocks until ClockCounter reaches counter, using no
// processor time meanwhile, as finely as the system's timers allow (the browser's may end the wait some
// tenths of a millisecond early); returns at once when it has passed.
void ClockSleepUntil(int64_t counter);

#endif
