// Rows of a glyph drawn into pixels: a store per set bit.
#ifndef VEKMORA_PLATFORM_CORE_GLYPH_ROWS_H
#define VEKMORA_PLATFORM_CORE_GLYPH_ROWS_H

#include <stddef.h>
#include <stdint.h>

// Called by TextOutA for a glyph that lies wholly inside the pixels: sets the pixels of each set bit (bit 63
// column 0) of rows of bits to value, from line on, stride pixels between rows, and leaves every other pixel
// as it is.
void DrawGlyphRows(uint32_t *line, ptrdiff_t stride, const uint64_t *bits, int rows, uint32_t value);

#endif
