// What platform/core needs from a display backend; sdl2/, headless/ and web/ each implement all of it.
#ifndef VEKMORA_PLATFORM_BACKEND_H
#define VEKMORA_PLATFORM_BACKEND_H

#include <stddef.h>
#include <stdint.h>

// Numbers every backend and the core agree on.
enum {
    // The largest client area a window may have; a backend's client pixels need hold no more.
    BACKEND_MAX_CLIENT_WIDTH = 1280,
    BACKEND_MAX_CLIENT_HEIGHT = 1024,
    // SM_CYCAPTION and SM_CXDLGFRAME / SM_CYDLGFRAME as a Win32 system reports them, so the program's
    // placement arithmetic comes out as it does there: the core answers them, and a backend that draws
    // a window frame places it by them.
    BACKEND_CAPTION_HEIGHT = 19,
    BACKEND_DIALOG_FRAME = 3,
};

// Called by CreateWindowExA: opens the one visible window, hidden until BackendShowWindow.
// left/top place the outer frame; the client area is clientWidth x clientHeight. Returns false on failure.
bool BackendOpenWindow(const char *titleUtf8, int left, int top, int clientWidth, int clientHeight);

// Called by SetWindowTextA: the window's new caption.
void BackendSetTitle(const char *titleUtf8);

// Called by DestroyWindow: closes the visible window.
void BackendCloseWindow(void);

// Called by ShowWindow with its SW_ command (show, hide, minimise, restore).
void BackendShowWindow(int showCommand);

// Called by IsIconic for our own window.
bool BackendIsMinimised(void);

// Called by SetForegroundWindow and SetFocus: raises the window and asks for the input focus.
void BackendRaiseWindow(void);

// Called by GDI each time it draws on the window: where the client pixels live, 0x00RRGGBB, top row first,
// rows *stride values apart; null while no window is open. GDI writes them there directly, so a frame
// reaches the screen with one copy. They stay valid until the next BackendPumpEvents.
uint32_t *BackendClientPixels(int *stride);

// Called when GDI has changed the client pixels (a BitBlt to the window, an erase): shows them.
void BackendPresent(void);

// Called by PeekMessageA and WaitMessage: turns waiting system events into Core*Event calls (events.h).
void BackendPumpEvents(void);

// Called by WaitMessage when nothing is queued: blocks until a system event may be waiting, BackendWake
// is called, or timeoutMs passes (a negative timeoutMs: no limit). Uses no processor time while it waits.
void BackendWaitEvents(int timeoutMs);

// Called from any thread (the single-instance listener), and from a signal handler once a call outside one
// has been made (CoreCatchEndingSignals): makes a BackendWaitEvents in progress, or the next one, return.
// Safe in a signal handler.
void BackendWake(void);

// Called by MessageBoxA: shows a modal message box and returns when the user has dismissed it.
void BackendMessageBox(const char *textUtf8, const char *captionUtf8, bool isError);

// Called by GetSystemMetrics for SM_CXSCREEN and SM_CYSCREEN: the size of the screen the window opens on,
// in pixels; 0 x 0 where it cannot be had. (The caption and frame sizes are the core's.)
void BackendScreenSize(int *width, int *height);

// Called when the active window starts or stops answering SC_SCREENSAVE itself.
void BackendSetScreenSaverAllowed(bool allowed);

// Called by WINNLSEnableIME: whether the input method and text input may take key presses.
void BackendSetTextInput(bool enabled);

#endif
