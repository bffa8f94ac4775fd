// The renderer's surfaces and its state: the back buffer, the text strip, keyed copy and presentation.
#ifndef VEKMORA_APPLIB_SURFACE_H
#define VEKMORA_APPLIB_SURFACE_H

#include <stdint.h>

#include "applib/applib.h"
#include "platform/win32.h"

// The key colour of the text strip; only its low 24 bits are compared.
static const uint32_t KEY_GREEN = 0x00FF00;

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
// creates the back buffer and the text strip.
void InitRenderer(HWND window);

// Called by InitRenderer: makes surface a width x height 32-bit bottom-up DIB section with its memory DC.
void CreateSurface(Surface &surface, HWND window, int32_t width, int32_t height);

// Called by WinMain at exit: puts back the displaced bitmap and deletes the DC and the bitmap.
// Does nothing to a surface that was never created.
void ReleaseSurface(Surface &surface);

// Called by the main loop before every frame and by DrawSprite for the strip: sets every pixel to colour.
void FillSurface(Surface &surface, uint32_t colour);

// Called by DrawSprite: copies source onto destination with its top-left corner at (x, y), skipping
// pixels whose low 24 bits equal key's and clipping to the destination.
void BlitKeyed(Surface &destination, const Surface &source, int32_t x, int32_t y, uint32_t key);

// Called by MainWindowProc for WM_PAINT: copies the back buffer to the window once the renderer exists.
void PresentBackBuffer(HWND window);

#endif
