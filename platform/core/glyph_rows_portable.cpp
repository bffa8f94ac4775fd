// Glyph rows on processors without a vector path: text output keeps its store per set bit.
#include "platform/core/glyph_rows.h"

bool DrawGlyphRowsVector(uint32_t *, ptrdiff_t, const uint64_t *, int, int, uint32_t)
{
    return false;
}
