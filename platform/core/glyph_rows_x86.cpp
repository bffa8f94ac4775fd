// Glyph rows on x86 processors: eight pixels a step where the processor has AVX2, else a store per set bit.
#include "platform/core/glyph_rows.h"

typedef int Lanes8 __attribute__((vector_size(32)));

// Each lane takes the value where its bit is set and keeps its pixel elsewhere: two loads and two stores
// for a 16-pixel row, where a store per set bit takes a step per bit.
__attribute__((target("avx2"))) static void DrawRowsAvx2(uint32_t *line, ptrdiff_t stride, const uint64_t *bits,
                                                          int rows, int columns, uint32_t value)
{
    const int steps = (columns + 7) / 8;
    const Lanes8 colour = (Lanes8){} + (int)value;
    for (int row = 0; row < rows; row++, line += stride) {
        uint32_t leftmost = (uint32_t)(bits[row] >> 32);
        if (!leftmost)
            continue;
        const Lanes8 row32 = (Lanes8){} + (int)leftmost;
        for (int step = 0; step < steps; step++) {
            const unsigned shift = 8 * (unsigned)step;
            const Lanes8 lane = {(int)(0x80000000u >> shift), (int)(0x40000000u >> shift),
                                 (int)(0x20000000u >> shift), (int)(0x10000000u >> shift),
                                 (int)(0x08000000u >> shift), (int)(0x04000000u >> shift),
                                 (int)(0x02000000u >> shift), (int)(0x01000000u >> shift)};
            const Lanes8 ink = (row32 & lane) == lane;
            Lanes8 pixels;
            __builtin_memcpy(&pixels, line + 8 * step, sizeof pixels);
            pixels = (colour & ink) | (pixels & ~ink);
            __builtin_memcpy(line + 8 * step, &pixels, sizeof pixels);
        }
    }
}

// The 32 leftmost columns are the most one step's broadcast holds; sprite glyphs have 16.
static const GlyphRowPath PATHS[] = {
    {"avx2", 32, DrawRowsAvx2},
    {"scalar", 64, DrawGlyphRowsPlain},
};

const GlyphRowPath *RunnableGlyphRowPaths(int32_t *count)
{
    static const bool hasAvx2 = __builtin_cpu_supports("avx2");
    int32_t first = hasAvx2 ? 0 : 1;
    *count = (int32_t)(sizeof PATHS / sizeof PATHS[0]) - first;
    return PATHS + first;
}

const GlyphRowPath &FastestGlyphRowPath(void)
{
    int32_t count;
    return RunnableGlyphRowPaths(&count)[0];
}
