// The renderer's state: the back buffer and the text strip, their creation, and presentation to the window.
#ifndef VEKMORA_APPLIB_RENDERER_H
#define VEKMORA_APPLIB_RENDERER_H

#include <stdint.h>

#include "applib/surface.h"
#include "platform/win32.h"

// The 640x480 frame being built, copied to the window when it is painted.
extern Surface backBuffer;
// The 640x16 strip on which one sprite is rendered before its keyed copy.
extern Surface textStrip;
// The area that a paint copies to the window.
extern int32_t screenWidth;
extern int32_t screenHeight;
// 1 once InitRenderer has run; paints before that copy nothing.
extern int32_t presentReady;
// The window the main loop invalidates each frame.
extern HWND mainWindow;

// Called once by WinMain after the window exists (or with a null window for the screen's DC, by tools):
// creates the back buffer and the text strip. False when either could not be created for want of memory;
// the caller then runs no frame.
bool InitRenderer(HWND window);

// Called by MainWindowProc for WM_PAINT: copies the back buffer to the window once the renderer exists; a
// client area larger than the frame shows it enlarged, centred on black, and is sent only the rows that
// changed since the last paint.
void PresentBackBuffer(HWND window);

// Called by MainWindowProc for WM_ERASEBKGND, which the system asks for where the screen lost part of the
// client area (another window lay over it, the window was restored): the next paint copies the picture whole.
void PresentPictureLost(void);

#endif
