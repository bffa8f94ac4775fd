// The window records that window.cpp keeps, and what the rest of the subset may ask of them.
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
    HBRUSH background;
    int clientWidth;
    int clientHeight;
    bool visible;
    // Differs between any two windows the process makes, so state kept elsewhere per slot (the paint
    // state of message_paint.cpp) knows a new window from the one before it in the slot.
    uint32_t serial;
    // Listening socket of the single-instance rendezvous (local), or the socket to ask (remote).
    int listenSocket;
    char socketPath[INSTANCE_SOCKET_PATH_SIZE];
    uint64_t socketInode;
};

// Called by the queue and paint code: the record of a handle, or null for no window.
CoreWindow *CoreWindowRecord(HWND window);
// Called by the paint code: the slot of a live window's record, 0 .. CORE_MAX_WINDOWS - 1, or -1.
int CoreWindowSlot(HWND window);
// Called by the queue and the event sink: the local window, or null when none exists.
HWND CoreLocalWindow(void);
// Called by DefWindowProcA for WM_ERASEBKGND: fills the client pixels with the class brush; false for none.
bool CoreEraseWindow(HWND window);

// Called by GDI for a DC of a window: the window's client pixels (top row first, 0x00RRGGBB, rows *stride
// values apart) where the backend keeps them, or null for a handle that is no window. width and height
// receive the client size.
uint32_t *CoreWindowPixels(HWND window, int *width, int *height, int *stride);
// Called by GDI after it has written a window's client pixels, so the backend can show them.
void CoreWindowPixelsChanged(HWND window);

#endif
