// TextOutA and lstrlenA: code page 932 text drawn with the DC's font, one monochrome glyph per cell.
#include <string.h>

#include "platform/core/codepage.h"
#include "platform/core/gdi_objects.h"
#include "platform/core/glyph_rows.h"
#include "platform/core/text_glyphs.h"

// Stock fonts are resolved on first use, at the size a program gets when it asks for none.
static int SizeOfFont(GdiFont *font)
{
    if (font->sizeIndex < 0)
        font->sizeIndex = TextFindSize(nullptr, 16, 0);
    return font->sizeIndex;
}

static uint32_t PixelOf(COLORREF colour)
{
    // COLORREF is 0x00BBGGRR, a DIB pixel 0x00RRGGBB.
    return (colour & 0xFF) << 16 | (colour & 0xFF00) | (colour >> 16 & 0xFF);
}

// Positions are 64-bit from here on: a pen that starts near the int range's end walks past it.
static void DrawGlyph(const GdiPixels &pixels, const FontGlyph &glyph, int64_t penX, int64_t baseline,
                      uint32_t value)
{
    // Copies the stores below cannot alias: a pixel store may otherwise change any int the loop reads.
    const int64_t first = penX + glyph.left;
    const int64_t width = pixels.width;
    const int64_t firstY = baseline - glyph.top;
    if (first >= 0 && first + glyph.width <= width && firstY >= 0 && firstY + glyph.rows <= pixels.height) {
        DrawGlyphRows(pixels.topRow + (ptrdiff_t)firstY * pixels.stride + first, pixels.stride, glyph.bits,
                      glyph.rows, value);
        return;
    }
    // Clipped: each pixel is checked against the edges.
    for (int row = 0; row < glyph.rows; row++) {
        int64_t y = baseline - glyph.top + row;
        if (y < 0 || y >= pixels.height)
            continue;
        uint32_t *line = pixels.topRow + (ptrdiff_t)y * pixels.stride;
        // One step per set bit (bit 63 is column 0), as DrawGlyphRows.
        for (uint64_t bits = glyph.bits[row]; bits; bits &= bits - 1) {
            int64_t x = first + 63 - __builtin_ctzll(bits);
            if (x >= 0 && x < width)
                line[x] = value;
        }
    }
}

BOOL WINAPI TextOutA(HDC handle, int x, int y, LPCSTR text, int count)
{
    GdiDc *dc = GdiDcRecord(handle);
    if (!dc || count < 0 || (!text && count > 0))
        return FALSE;
    GdiPixels pixels;
    if (!GdiDcPixels(handle, &pixels))
        return FALSE;
    GdiFont *font = GdiFontRecord(dc->font);
    int size = font ? SizeOfFont(font) : -1;
    const FontSize *layout = TextSizeRecord(size);
    if (!layout)
        return FALSE;
    if (count == 0)
        return TRUE;

    // Only the ink is drawn, whatever the background mode: the program draws text transparent.
    const unsigned char *bytes = (const unsigned char *)text;
    uint32_t colour = PixelOf(dc->textColour);
    int64_t baseline = (int64_t)y + layout->ascent;
    int64_t penX = x;
    for (int i = 0; i < count;) {
        int length = Cp932CharLength(bytes + i, count - i);
        if (const FontGlyph *glyph = TextGlyph(size, bytes + i, length))
            DrawGlyph(pixels, *glyph, penX, baseline, colour);
        penX += length * layout->halfWidth;
        i += length;
    }
    GdiDcPixelsChanged(handle);
    return TRUE;
}

int WINAPI lstrlenA(LPCSTR text)
{
    return text ? (int)strlen(text) : 0;
}
