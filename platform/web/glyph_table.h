// The glyph table the host bakes for the browser build: the sizes text is drawn at, each with the
// glyphs of every character the game can draw, rendered by the Linux build's own FreeType source.
#ifndef VEKMORA_PLATFORM_WEB_GLYPH_TABLE_H
#define VEKMORA_PLATFORM_WEB_GLYPH_TABLE_H

#include "platform/core/text_glyphs.h"

struct BakedGlyph {
    // TextGlyphCode of the character's code page 932 bytes.
    unsigned code;
    FontGlyph glyph;
};

struct BakedSize {
    // CreateFontA's height and width this size answers; it stands for every face name.
    int height;
    int width;
    FontSize layout;
    // Sorted by code.
    const BakedGlyph *glyphs;
    int glyphCount;
};

// Written by vekmora-bake-glyphs.
extern const BakedSize BAKED_SIZES[];
extern const int BAKED_SIZE_COUNT;

#endif
