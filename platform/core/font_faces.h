// Font faces and rendered sizes of the subset: fontconfig lookup, FreeType faces kept for the process.
#ifndef VEKMORA_PLATFORM_CORE_FONT_FACES_H
#define VEKMORA_PLATFORM_CORE_FONT_FACES_H

#include <stdint.h>

enum {
    // Glyph bitmaps larger than this are cut to it; sprite glyphs are 16 px.
    FONT_GLYPH_MAX_SIDE = 64,
};

// A size of a face as GDI lays it out: a cell of ascent + descent rows with the baseline at ascent.
struct FontSize {
    int face;
    int requestedHeight;
    int requestedWidth;
    int ascent;
    int descent;
    // The cell of a single-byte character; a double-byte one takes two.
    int halfWidth;
    // Pixels per em the glyphs are rendered at, vertically and horizontally, in 1/64 px.
    long ppemY64;
    long ppemX64;
};

// One monochrome glyph: rows of bits, bit 63 the leftmost pixel, placed from the pen on the baseline.
struct FontGlyph {
    int left;
    int top;
    int width;
    int rows;
    uint64_t bits[FONT_GLYPH_MAX_SIDE];
};

// Called by CreateFontA: the face for a code page 932 face name, or the installed Japanese monospaced
// Gothic face when the name is unknown or empty; -1 when no usable font exists.
int FontFindFace(const char *faceNameCp932);

// Called by CreateFontA, and by text output for stock fonts: the rendered size of a face for
// CreateFontA's height and width; -1 when it cannot be made.
int FontFindSize(int face, int height, int width);

// Called by text output: the size's record, for an index FontFindSize returned.
const FontSize *FontSizeRecord(int size);

// Called by the glyph cache on a miss: renders codePoint at the size into glyph; false when the
// face has no glyph for it or rendering fails.
bool FontRenderGlyph(int size, uint32_t codePoint, FontGlyph *glyph);

#endif
