// Where text output's glyphs come from: the seam between the glyph source and the layout that draws
// them. On this system fontconfig and FreeType give the sizes and render the glyphs (font_faces.cpp), kept
// in a cache (glyph_cache.cpp); the browser build reads a table baked on the host (web/glyph_table.cpp).
#ifndef VEKMORA_PLATFORM_CORE_TEXT_GLYPHS_H
#define VEKMORA_PLATFORM_CORE_TEXT_GLYPHS_H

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

// One monochrome glyph: rows of bits, bit 63 the leftmost pixel, the bits past width clear, placed from
// the pen on the baseline.
struct FontGlyph {
    int left;
    int top;
    int width;
    int rows;
    uint64_t bits[FONT_GLYPH_MAX_SIDE];
};

// Called by CreateFontA, and by text output for stock fonts (null name): the size for a code page 932
// face name at CreateFontA's height and width; -1 when it cannot be made.
int TextFindSize(const char *faceNameCp932, int height, int width);

// Called by ShowWindow before a window first comes into view: looks up the face an unknown name falls
// back to, so that a missing font is told before a blank window shows rather than at the first text.
void TextLookUpFallbackFace(void);

// Called by text output: the size's layout, for an index TextFindSize returned; null for any other.
const FontSize *TextSizeRecord(int size);

// Called by TextOutA for each character (its 1 or 2 code page 932 bytes): the glyph to draw at the
// size, or null when the bytes are no valid character or the source cannot draw it.
const FontGlyph *TextGlyph(int size, const unsigned char *bytes, int length);

// The key a character's bytes are known by: lead << 8 | trail for two bytes, else the byte.
inline unsigned TextGlyphCode(const unsigned char *bytes, int length)
{
    return length == 2 ? (unsigned)bytes[0] << 8 | bytes[1] : bytes[0];
}

#endif
