// The application library's face to the game: the two sprite routines.
#ifndef VEKMORA_APPLIB_APPLIB_H
#define VEKMORA_APPLIB_APPLIB_H

#include <stdint.h>

// Called by the game: draws a code page 932 text in black at (x, y) on the back buffer.
void DrawSprite(const char *text, int32_t x, int32_t y);

// Called by the game: draws value in decimal at (x, y) on the back buffer.
void DrawNumber(int32_t value, int32_t x, int32_t y);

#endif
