// Surfaces: the 32-bit DIB section record, its creation, filling and keyed copy, and the colours drawn with.
#ifndef VEKMORA_APPLIB_SURFACE_H
#define VEKMORA_APPLIB_SURFACE_H

#include <stdint.h>

#include "platform/win32.h"

// The key colour of the text strip; only its low 24 bits are compared.
static const uint32_t KEY_GREEN = 0x00FF00;
// The back buffer's colour at the start of every frame.
static const uint32_t WHITE = 0xFFFFFF;

// An off-screen 32-bit bottom-up bitmap that the program writes directly, with its memory DC.
struct Surface {
    BITMAPINFO info;
    HBITMAP bitmap;
    HGDIOBJ previousBitmap;
    HDC dc;
    uint32_t *bits;
    int32_t width;
    int32_t height;
};

// Called by InitRenderer: makes surface a width x height 32-bit bottom-up DIB section with its memory DC.
// False when the system could not give it (the section, its pixels or the DC): memory has run out.
bool CreateSurface(Surface &surface, HWND window, int32_t width, int32_t height);

// Called by WinMain at exit: puts back the displaced bitmap and deletes the DC and the bitmap.
// Does nothing to a surface that was never created.
void ReleaseSurface(Surface &surface);

// Called by the main loop before every frame and by DrawSprite for the strip: sets every pixel to colour.
void FillSurface(Surface &surface, uint32_t colour);

// Called by DrawSprite: copies source onto destination with its top-left corner at (x, y), skipping
// pixels whose low 24 bits equal key's and clipping to the destination.
void BlitKeyed(Surface &destination, const Surface &source, int32_t x, int32_t y, uint32_t key);

#endif
