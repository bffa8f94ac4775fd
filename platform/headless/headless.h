// Test controls of the headless backend: scripted system events, a virtual clock, the presented frame.
#ifndef VEKMORA_PLATFORM_HEADLESS_HEADLESS_H
#define VEKMORA_PLATFORM_HEADLESS_HEADLESS_H

#include <stdint.h>

// Queue system events; each reaches the Win32 subset at the next BackendPumpEvents, in order.
void HeadlessPressKey(int virtualKey);
void HeadlessReleaseKey(int virtualKey);
void HeadlessSetActive(bool active);
void HeadlessRequestClose(void);
void HeadlessExpose(void);

// Called at the start of every BackendPumpEvents, before queued events are delivered; null to clear.
// Lets a test script events against the program's progress (for example after N frames).
void HeadlessSetPumpHook(void (*hook)(void));

// Called at the end of every present, the frame just presented readable; null to clear. Lets a test see
// when in the program's pass each picture reaches the screen.
void HeadlessSetPresentHook(void (*hook)(void));

// The virtual clock (clock.cpp): 10,000,000 ticks per second; it moves only when a test moves it or in Sleep.
// Sleep(0) advances it by the yield cost (1,000 ticks unless set); Sleep(n) by n milliseconds.
int64_t HeadlessClock(void);
void HeadlessAdvanceClock(int64_t ticks);
void HeadlessSetYieldTicks(int64_t ticks);
// Makes QueryPerformanceFrequency fail (return FALSE) while set.
void HeadlessSetCounterMissing(bool missing);
int64_t HeadlessYieldCount(void);
// A waitable timer's wait moves the counter to the due time, then on by the lateness (0 unless set), as a
// loaded system wakes a sleeper late.
void HeadlessSetTimerLateness(int64_t ticks);
int64_t HeadlessTimerWaitCount(void);

// Screen and frame metrics answered to GetSystemMetrics (defaults: a 1024x768 screen, backend.h's frame):
// the screen is this backend's, the caption and frame the core's (CoreSetFrameMetric).
void HeadlessSetSystemMetric(int index, int value);

// The window as the backend holds it.
bool HeadlessWindowOpen(void);
bool HeadlessWindowVisible(void);
bool HeadlessWindowMinimised(void);
const char *HeadlessWindowTitle(void);
void HeadlessWindowPlacement(int *left, int *top, int *clientWidth, int *clientHeight);
int HeadlessRaiseCount(void);

// The last presented client pixels (top row first, 0x00RRGGBB), or null before any present.
const uint32_t *HeadlessPresentedPixels(int *width, int *height);
int HeadlessPresentCount(void);

// Message boxes shown so far, and the last one's texts (UTF-8).
int HeadlessMessageBoxCount(void);
const char *HeadlessLastMessageBoxText(void);
const char *HeadlessLastMessageBoxCaption(void);

// Other state the subset asked of the backend.
bool HeadlessScreenSaverAllowed(void);
bool HeadlessTextInputEnabled(void);
int HeadlessWaitCount(void);
// BackendWake calls so far, from any thread.
int HeadlessWakeCount(void);

#endif
