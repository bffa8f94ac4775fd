// A glyph's rows drawn several pixels a step, on processors that have the instructions for it.
#ifndef VEKMORA_PLATFORM_CORE_GLYPH_ROWS_H
#define VEKMORA_PLATFORM_CORE_GLYPH_ROWS_H

#include <stddef.h>
#include <stdint.h>

// Called by TextOutA for a glyph that lies wholly inside the pixels, with room for columns rounded up to
// a multiple of 8: sets the pixels of each set bit (bit 63 column 0) of rows of bits to value, from line
// on, stride pixels between rows, and leaves every other pixel as it is. False, with nothing drawn,
// where this processor has no such path or the glyph is wider than it takes.
bool DrawGlyphRowsVector(uint32_t *line, ptrdiff_t stride, const uint64_t *bits, int rows, int columns,
                         uint32_t value);

#endif
