// The window records that window.cpp keeps, and what the rest of the subset may ask of them; a window's
// client area is client_area.h's.
#ifndef VEKMORA_PLATFORM_CORE_WINDOW_H
#define VEKMORA_PLATFORM_CORE_WINDOW_H

// Messages are sent to a window's procedure beside its record (SendMessageA, window.cpp).

#include <stddef.h>
#include <stdint.h>

#include "platform/core/instance.h"
#include "platform/win32.h"

enum {
    CORE_MAX_WINDOWS = 8,
};

// Where a window procedure runs inside the subset, so a record may be gone (used false) after the call:
// CreateWindowExA (WM_CREATE, and WM_DESTROY when creation fails), DestroyWindow (WM_DESTROY),
// UpdateWindow (WM_PAINT), BeginPaint (WM_ERASEBKGND), SendMessageA and DispatchMessageA (any message),
// DefWindowProcA (WM_CLOSE for SC_CLOSE, then WM_DESTROY), and PeekMessageA and WaitMessage, whose pump
// sends the system events (WM_ACTIVATEAPP, WM_SYSCOMMAND with SC_SCREENSAVE or SC_CLOSE).

// One window: the local one the backend shows, or a window of another process found by FindWindowA.
struct CoreWindow {
    bool used;
    bool remote;
    // WM_DESTROY has been sent: a DestroyWindow from inside it only finishes the job.
    bool destroying;
    WNDPROC procedure;
    bool visible;
    // Where a remote window is asked (InstanceAsk); the local window's own socket is instance.cpp's.
    char socketPath[INSTANCE_SOCKET_PATH_SIZE];
};

// Called by the queue and paint code: the record of a handle, or null for no window.
CoreWindow *CoreWindowRecord(HWND window);
// Called by the queue and the event sink: the local window, or null when none exists.
HWND CoreLocalWindow(void);

#endif
