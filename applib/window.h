// The main window: its class, creation and placement, the single-instance check and the window procedure.
#ifndef VEKMORA_APPLIB_WINDOW_H
#define VEKMORA_APPLIB_WINDOW_H

#include <stdint.h>

#include "platform/win32.h"

// Frames run only while this is 1: the application is active (WM_ACTIVATEAPP) and not paused by the
// P or Pause key. 1 at start.
extern int32_t active;

// The window's client pixels per frame pixel on each axis, from the display's scale: 1 at 96 dpi, 2 at
// 192. CreateMainWindow sets it; the renderer's paint enlarges the frame by it.
extern int32_t windowFactor;

// Called by WinMain before creating its window: brings a running instance (found by class and title)
// forward, restoring it if minimised. True if one was found.
bool ActivateExistingInstance(void);

// Called by WinMain: registers the class, creates, shows and updates the window; null on failure
// (a failed registration is reported in a message box first).
HWND CreateMainWindow(HINSTANCE instance, int showCommand);

// Called by CreateMainWindow: the outer size whose client area is 640x480, from the frame and caption metrics.
int32_t WindowOuterWidth(void);
int32_t WindowOuterHeight(void);

// The window procedure of the class, called by DispatchMessageA and the system.
LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

#endif
