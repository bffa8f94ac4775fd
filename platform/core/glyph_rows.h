// Rows of a glyph drawn into pixels, one routine per instruction set, and the choice among them.
#ifndef VEKMORA_PLATFORM_CORE_GLYPH_ROWS_H
#define VEKMORA_PLATFORM_CORE_GLYPH_ROWS_H

// The same scheme as the application library's pixel rows (applib/pixel_rows.h).

#include <stddef.h>
#include <stdint.h>

// The glyph routine of one instruction set. Every path writes the same pixels.
struct GlyphRowPath {
    const char *name;
    // The widest glyph, in columns, the path draws.
    int widestColumns;
    // Sets the pixels of each set bit (bit 63 column 0) of rows of bits to value, from line on, stride pixels
    // between rows, and leaves every other pixel as it is. The glyph lies wholly inside the pixels, with room
    // for its columns rounded up to a multiple of 8.
    void (*draw)(uint32_t *line, ptrdiff_t stride, const uint64_t *bits, int rows, int columns, uint32_t value);
};

// Called by TextOutA for a glyph that lies wholly inside the pixels: the fastest path this processor runs,
// chosen on first use.
const GlyphRowPath &FastestGlyphRowPath(void);

// Called by the text tests: every path this processor runs, fastest first; their number in *count.
const GlyphRowPath *RunnableGlyphRowPaths(int32_t *count);

// The path every processor runs, a store per set bit; in every family's table.
void DrawGlyphRowsPlain(uint32_t *line, ptrdiff_t stride, const uint64_t *bits, int rows, int columns,
                        uint32_t value);

#endif
