// What a backend calls, from BackendPumpEvents, to hand system events to the Win32 subset (events.cpp).
#ifndef VEKMORA_PLATFORM_CORE_EVENTS_H
#define VEKMORA_PLATFORM_CORE_EVENTS_H

// A key went down or up; virtualKey is a VK_ code, a side's own for Shift, Ctrl and Alt (VK_LSHIFT).
// GetAsyncKeyState says so at once; queued as WM_KEYDOWN / WM_KEYUP (naming VK_SHIFT for either shift)
// for GetKeyState.
void CoreKeyEvent(int virtualKey, bool down);

// The application became active or inactive: sends WM_ACTIVATEAPP to the window procedure.
void CoreActivateEvent(bool active);

// The user asked to close the window: sends WM_SYSCOMMAND with SC_CLOSE.
void CoreCloseEvent(void);

// Part or all of the client area must be redrawn (exposed, restored).
void CoreExposeEvent(void);

#endif
