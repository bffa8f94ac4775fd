// Rows of a glyph drawn into pixels, one store per set bit: a vector blend of eight pixels a step saves nothing
// measurable on the game's 8- and 16-pixel glyphs.
#include "platform/core/glyph_rows.h"

void DrawGlyphRows(uint32_t *line, ptrdiff_t stride, const uint64_t *bits, int rows, uint32_t value)
{
    for (int row = 0; row < rows; row++, line += stride) {
        // Clearing the lowest set bit each time: walking every bit mispredicts at each edge of the ink.
        for (uint64_t rest = bits[row]; rest; rest &= rest - 1)
            line[63 - __builtin_ctzll(rest)] = value;
    }
}
