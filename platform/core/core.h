// Shared state between the parts of the Win32 subset: windows (user side) and device contexts (GDI side).
#ifndef VEKMORA_PLATFORM_CORE_CORE_H
#define VEKMORA_PLATFORM_CORE_CORE_H

#include <stdint.h>

#include "../win32.h"

// Called by GDI for a DC of a window: the window's client pixels (top row first, 0x00RRGGBB),
// or null for a handle that is no window. width and height receive the client size.
uint32_t *CoreWindowPixels(HWND window, int *width, int *height);

// Called by GDI after it has written a window's client pixels, so the backend can show them.
void CoreWindowPixelsChanged(HWND window);

// Called by the message queue as it removes a key message: the state GetKeyState then reports.
void CoreSetKeyDown(int virtualKey, bool down);

// Called by main before WinMain, and by tests of the single-instance rendezvous: lets FindWindowA and
// CreateWindowExA meet windows of other processes. Off otherwise, so test programs never find each other.
void CoreEnableInstanceRendezvous(void);

#endif
