// The application library's face to the game: the drawing surface record and the two sprite routines.
#ifndef VEKMORA_APPLIB_APPLIB_H
#define VEKMORA_APPLIB_APPLIB_H

#include <stdint.h>

#include "platform/win32.h"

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

// Called by the game: draws a code page 932 text in black at (x, y) on the back buffer.
void DrawSprite(const char *text, int32_t x, int32_t y);

// Called by the game: draws value in decimal at (x, y) on the back buffer.
void DrawNumber(int32_t value, int32_t x, int32_t y);

#endif
