// Glyph rows on processors without a vector path: a store per set bit.
#include "platform/core/glyph_rows.h"

static const GlyphRowPath PATHS[] = {
    {"scalar", 64, DrawGlyphRowsPlain},
};

const GlyphRowPath *RunnableGlyphRowPaths(int32_t *count)
{
    *count = (int32_t)(sizeof PATHS / sizeof PATHS[0]);
    return PATHS;
}

const GlyphRowPath &FastestGlyphRowPath(void)
{
    return PATHS[0];
}
