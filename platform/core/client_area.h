// The client area of the local window, which client_area.cpp alone keeps: its size, its pixels, the
// background erase, the region that waits for WM_PAINT and the present; with InvalidateRect and GetClientRect.
#ifndef VEKMORA_PLATFORM_CORE_CLIENT_AREA_H
#define VEKMORA_PLATFORM_CORE_CLIENT_AREA_H

#include <stdint.h>

#include "platform/win32.h"

// Called by CreateWindowExA once the backend has opened the window: window has a client area of width x
// height from now on, filled with the class brush's colour (white for a brush that paints nothing), all of
// it waiting for WM_PAINT with the background to erase.
void CoreOpenClientArea(HWND window, int width, int height, HBRUSH background);

// Called by DestroyWindow as the backend closes the window: window has no client area any more.
void CoreCloseClientArea(HWND window);

// Called by the paint code: whether window has a client area (it is the local window, not yet destroyed).
bool CoreHasClientArea(HWND window);

// Called by GDI for a DC of a window: the window's client pixels (top row first, 0x00RRGGBB, rows *stride
// values apart) where the backend keeps them, or null for a handle that has none. width and height receive
// the client size.
uint32_t *CoreClientPixels(HWND window, int *width, int *height, int *stride);

// Called by GDI after it has written a window's client pixels, so the backend shows them.
void CoreClientPixelsChanged(HWND window);

// Called by DefWindowProcA for WM_ERASEBKGND: fills the client pixels with the class brush's colour and
// shows them; false for a brush that paints nothing, or a handle with no client area.
bool CoreEraseClientArea(HWND window);

// Called by BeginPaint for a window that has a client area: the bounds of the region that waits for
// WM_PAINT in *invalid (empty when none does), and the whole area valid from now on. True when the
// background is to be erased first.
bool CoreValidateClientArea(HWND window, RECT *invalid);

// Called by UpdateWindow, PeekMessageA and WaitMessage: true while part of window's client area waits for
// WM_PAINT.
bool CorePaintWaiting(HWND window);

#endif
