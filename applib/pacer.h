// The frame pacer: holds the main loop to 60 frames per second on the performance counter.
#ifndef VEKMORA_APPLIB_PACER_H
#define VEKMORA_APPLIB_PACER_H

#include <stdint.h>

// One frame, in milliseconds.
extern double periodMs;
// Counter ticks per millisecond; 0 while the platform has no counter.
extern double ticksPerMs;
// The counter at the end of the previous wait.
extern int64_t lastTick;

// Called once by WinMain before anything else: false when the platform has no performance counter.
bool PacerInit(void);

// Called by WinMain after PacerInit when the player asks for the low-power wait (tests switch it both ways):
// each wait then sleeps through most of what is left of the period and yields only for the rest.
void PacerSetLowPower(bool on);

// Called by the main loop at the end of every active frame: returns once one period has passed since
// the previous wait ended, yielding the processor meanwhile.
void PacerWait(void);

#endif
