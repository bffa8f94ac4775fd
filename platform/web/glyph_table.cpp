// The table glyph source of the browser build: sizes and glyphs read from the table baked on the host.
#include "platform/web/glyph_table.h"

void TextLookUpFallbackFace(void)
{
    // The table holds the host's faces: nothing can be missing.
}

int TextFindSize(const char *faceNameCp932, int height, int width)
{
    // The table was baked from the face every name resolves to on the host.
    (void)faceNameCp932;
    for (int i = 0; i < BAKED_SIZE_COUNT; i++)
        if (BAKED_SIZES[i].height == height && BAKED_SIZES[i].width == width)
            return i;
    return -1;
}

const FontSize *TextSizeRecord(int size)
{
    if (size < 0 || size >= BAKED_SIZE_COUNT)
        return nullptr;
    return &BAKED_SIZES[size].layout;
}

const FontGlyph *TextGlyph(int size, const unsigned char *bytes, int length)
{
    if (size < 0 || size >= BAKED_SIZE_COUNT || length < 1 || length > 2)
        return nullptr;
    const BakedSize &baked = BAKED_SIZES[size];
    unsigned code = TextGlyphCode(bytes, length);
    // A character missing from the table draws nothing, as one the font has no glyph for.
    int low = 0, high = baked.glyphCount - 1;
    while (low <= high) {
        int middle = low + (high - low) / 2;
        unsigned found = baked.glyphs[middle].code;
        if (found == code)
            return &baked.glyphs[middle].glyph;
        if (found < code)
            low = middle + 1;
        else
            high = middle - 1;
    }
    return nullptr;
}
