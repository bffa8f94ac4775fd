// TextOutA with the sprite font: glyph pixels, cells, counts, bad bytes, clipping, and the game's texts.
#include <gtest/gtest.h>
#include <png.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <vector>

#include "applib/names.h"
#include "platform/core/glyph_rows.h"
#include "platform/core/text_glyphs.h"
#include "platform/win32.h"

static const uint32_t BACKGROUND = 0x00FF00;
static const uint32_t INK = 0x123456;

// A memory DC on a top-down DIB filled with BACKGROUND, with the sprite font selected.
struct Canvas {
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ previousBitmap;
    HFONT font;
    HGDIOBJ previousFont;
    uint32_t *bits;
    int width;
    int height;

    Canvas(int w, int h, const char *face = SPRITE_FACE) : width(w), height(h)
    {
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = w;
        info.bmiHeader.biHeight = -h;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void *memory = nullptr;
        bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &memory, nullptr, 0);
        bits = (uint32_t *)memory;
        dc = CreateCompatibleDC(nullptr);
        previousBitmap = SelectObject(dc, bitmap);
        font = CreateFontA(16, 8, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, SHIFTJIS_CHARSET, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, 0, face);
        previousFont = SelectObject(dc, font);
        SetBkMode(dc, TRANSPARENT);
        // The text colour arrives as 0x00BBGGRR.
        SetTextColor(dc, 0x563412);
        for (int i = 0; i < w * h; i++)
            bits[i] = BACKGROUND;
    }
    ~Canvas()
    {
        SelectObject(dc, previousFont);
        DeleteObject(font);
        SelectObject(dc, previousBitmap);
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
    uint32_t At(int x, int y) const { return bits[y * width + x]; }
    // Ink pixels in columns [left, right) of the rows [top, bottom).
    int InkIn(int left, int right, int top = 0, int bottom = -1) const
    {
        int count = 0;
        for (int y = top; y < (bottom < 0 ? height : bottom); y++)
            for (int x = left; x < right; x++)
                count += At(x, y) == INK;
        return count;
    }
    bool OnlyInkAndBackground() const
    {
        for (int i = 0; i < width * height; i++)
            if (bits[i] != INK && bits[i] != BACKGROUND)
                return false;
        return true;
    }
};

struct SpriteText {
    const char *name;
    const char *bytes;
};

static const SpriteText GAME_TEXTS[] = {
    {"controls: move", "\x8F\x5C\x8E\x9A\x83\x4C\x81\x5B\x20\x88\xDA\x93\xAE"},
    {"controls: fire", "\x83\x58\x83\x79\x81\x5B\x83\x58\x83\x4C\x81\x5B\x20\x83\x56\x83\x87\x83\x62\x83\x67\x94\xAD\x8E\xCB"},
    {"seconds", "\x95\x62"},
    {"kills", "\x8E\x45"},
    {"player", "\x81\x51\x84\x4C\x81\x9B"},
    {"shot", "\x81\x45"},
    {"wrapper", "\x81\xBC\x28\x5E\x83\xD6\x5E\x29\x81\xBD"},
    {"jitterer", "\x28\x81\x4B\x84\x44\x81\x4B\x29"},
    {"drifter", "\x81\x9B\x81\x60\x81\x60"},
    {"climber", "\x28\x82\xA4\x82\xD9\x82\xC1\x29\x81\x60\x81\x60"},
    {"diver", "\x28\x82\xA2\x82\xA2\x92\x6A\x29\x81\x60\x81\x60"},
    {"splitter", "\x28\x82\xE2\x82\xE7\x82\xC8\x82\xA2\x82\xA9\x29\x81\x60\x81\x60"},
    {"chaser", "\x28\x81\x45\x81\xCD\x81\x45\x29"},
    {"orbiter", "\x81\x97"},
    {"approacher", "\x28\x83\x41\x83\x62\x81\x5B\x81\x49\x29\x81\x60"},
    {"wave follower", "\x82\xA6"},
    {"wave leader", "\x96\x47"},
    {"digits and minus", "-0123456789"},
};

static void WritePng(const char *path, const uint32_t *pixels, int width, int height)
{
    FILE *file = fopen(path, "wb");
    if (!file)
        return;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, file);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_byte *row = (png_byte *)malloc((size_t)width * 3);
    for (int y = 0; y < height; y++) {
        for (int x = 0; x < width; x++) {
            uint32_t p = pixels[y * width + x];
            row[x * 3] = (png_byte)(p >> 16);
            row[x * 3 + 1] = (png_byte)(p >> 8);
            row[x * 3 + 2] = (png_byte)p;
        }
        png_write_row(png, row);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    free(row);
    fclose(file);
}

// Every double-byte cell of every game text gets ink, all ink is the text colour and stays inside the
// text's 8 px per byte by 16 rows. VEKMORA_TEXT_PNG=file writes the sheet for a person to look at.
TEST(Text, GameTextsDrawInEveryCell)
{
    const int rows = (int)(sizeof GAME_TEXTS / sizeof GAME_TEXTS[0]);
    Canvas canvas(256, 16 * rows);
    ASSERT_NE(canvas.font, nullptr);
    for (int t = 0; t < rows; t++) {
        const char *text = GAME_TEXTS[t].bytes;
        int length = lstrlenA(text);
        ASSERT_TRUE(TextOutA(canvas.dc, 0, 16 * t, text, length));
        EXPECT_EQ(canvas.InkIn(length * 8, canvas.width, 16 * t, 16 * t + 16), 0) << GAME_TEXTS[t].name;
        for (int i = 0; i < length;) {
            unsigned char lead = (unsigned char)text[i];
            bool wide = (lead >= 0x81 && lead <= 0x9F) || lead >= 0xE0;
            int cell = wide ? 16 : 8;
            if (wide || lead != ' ') {
                EXPECT_GT(canvas.InkIn(i * 8, i * 8 + cell, 16 * t, 16 * t + 16), 0)
                    << GAME_TEXTS[t].name << " at byte " << i;
            }
            i += wide ? 2 : 1;
        }
    }
    EXPECT_TRUE(canvas.OnlyInkAndBackground());
    if (const char *path = getenv("VEKMORA_TEXT_PNG")) {
        // Four times enlarged, so single pixels show.
        enum { SCALE = 4 };
        int width = canvas.width * SCALE, height = canvas.height * SCALE;
        uint32_t *large = (uint32_t *)malloc((size_t)width * height * sizeof(uint32_t));
        for (int y = 0; y < height; y++)
            for (int x = 0; x < width; x++) {
                uint32_t p = canvas.At(x / SCALE, y / SCALE);
                bool cellEdge = (y / SCALE) % 16 == 0 && y % SCALE == 0;
                large[y * width + x] = p == INK ? 0x000000 : cellEdge ? 0xC0C0C0 : 0xFFFFFF;
            }
        WritePng(path, large, width, height);
        free(large);
    }
}

// Whether two canvases have ink at exactly the same pixels.
static bool SameInk(const Canvas &a, const Canvas &b)
{
    for (int i = 0; i < a.width * a.height; i++)
        if ((a.bits[i] == INK) != (b.bits[i] == INK))
            return false;
    return true;
}

TEST(Text, EachCharacterStaysInItsCell)
{
    for (const SpriteText &sprite : GAME_TEXTS) {
        int length = lstrlenA(sprite.bytes);
        for (int i = 0; i < length;) {
            unsigned char lead = (unsigned char)sprite.bytes[i];
            int bytes = (lead >= 0x81 && lead <= 0x9F) || lead >= 0xE0 ? 2 : 1;
            // The character alone, drawn where it sits in its text, inside a margin that would show strays.
            Canvas canvas(length * 8 + 32, 48);
            TextOutA(canvas.dc, 16 + i * 8, 16, sprite.bytes + i, bytes);
            int total = canvas.InkIn(0, canvas.width);
            EXPECT_EQ(canvas.InkIn(16 + i * 8, 16 + (i + bytes) * 8, 16, 32), total) << sprite.name << " byte " << i;
            i += bytes;
        }
    }
}

TEST(Text, CountCutsTheTextAndNothingPastItIsRead)
{
    // Exactly five bytes on the heap, no terminator: reading a sixth is an overflow the sanitizer reports.
    char *bytes = (char *)malloc(5);
    memcpy(bytes, "AB\x95\x62" "C", 5);
    Canvas cut(64, 16), whole(64, 16), expected(64, 16);
    ASSERT_TRUE(TextOutA(cut.dc, 0, 0, bytes, 3));
    ASSERT_TRUE(TextOutA(whole.dc, 0, 0, bytes, 5));
    TextOutA(expected.dc, 0, 0, "AB", 2);
    // The third byte alone is a lone lead byte: its cell stays empty.
    EXPECT_TRUE(SameInk(cut, expected));
    EXPECT_GT(whole.InkIn(16, 32), 0);
    EXPECT_GT(whole.InkIn(32, 40), 0);
    free(bytes);
    EXPECT_TRUE(TextOutA(cut.dc, 0, 0, nullptr, 0));
    EXPECT_FALSE(TextOutA(cut.dc, 0, 0, nullptr, 1));
    EXPECT_FALSE(TextOutA(cut.dc, 0, 0, "A", -1));
    EXPECT_EQ(lstrlenA(nullptr), 0);
    EXPECT_EQ(lstrlenA("\x95\x62"), 2);
}

TEST(Text, BadBytesDrawNothingInTheirCellOnly)
{
    struct Case {
        const char *name;
        const char *bytes;
        int count;
        // The same ink drawn from good text: after the bad cell, the rest is where it belongs.
        const char *good;
        int goodX;
    } cases[] = {
        {"lone lead byte at the end", "A\x81", 2, "A", 0},
        {"lead with a trail out of range", "\x81\x20" "B", 3, "B", 16},
        {"unassigned pair", "\x85\x40" "B", 3, "B", 16},
        {"bytes no character", "\x80\xA0\xFD" "B", 4, "B", 24},
    };
    for (const Case &c : cases) {
        Canvas bad(64, 16), good(64, 16);
        ASSERT_TRUE(TextOutA(bad.dc, 0, 0, c.bytes, c.count)) << c.name;
        TextOutA(good.dc, c.goodX, 0, c.good, lstrlenA(c.good));
        EXPECT_TRUE(SameInk(bad, good)) << c.name;
    }
}

TEST(Text, ClipsAtTheBitmapEdges)
{
    // The sprite font's "萌" drawn across each edge of a small bitmap matches the same spot of a large one.
    const char *text = "\x96\x47\x96\x47";
    const struct { int x, y; } spots[] = {{-9, 0}, {0, -7}, {10, 6}, {-5, -5}, {-40, 0}, {100, 100}};
    for (const auto &spot : spots) {
        Canvas small(20, 12), large(20 + 128, 12 + 64);
        ASSERT_TRUE(TextOutA(small.dc, spot.x, spot.y, text, 4));
        TextOutA(large.dc, spot.x + 64, spot.y + 32, text, 4);
        for (int y = 0; y < 12; y++)
            for (int x = 0; x < 20; x++)
                ASSERT_EQ(small.At(x, y), large.At(x + 64, y + 32)) << spot.x << "," << spot.y;
    }
}

// Every game character lands on exactly its glyph's bits, wherever it is drawn: inside, at each of the
// eight alignments of the eight-pixel steps, and cut by each edge, where the drawing takes another path.
TEST(Text, EveryCharacterDrawsItsGlyphBitsAtEveryPositionAndEdge)
{
    const int size = TextFindSize(SPRITE_FACE, 16, 8);
    const FontSize *layout = TextSizeRecord(size);
    ASSERT_NE(layout, nullptr);
    enum { WIDTH = 40, HEIGHT = 32 };
    const struct { int x, y; } spots[] = {{8, 8}, {9, 8}, {10, 8}, {11, 8}, {12, 8}, {13, 8}, {14, 8}, {15, 8},
                                          {-5, 8}, {WIDTH - 20, 8}, {WIDTH - 11, 8}, {8, -3}, {8, HEIGHT - 12}};
    for (const SpriteText &sprite : GAME_TEXTS) {
        const unsigned char *bytes = (const unsigned char *)sprite.bytes;
        int length = lstrlenA(sprite.bytes);
        for (int i = 0; i < length;) {
            int count = (bytes[i] >= 0x81 && bytes[i] <= 0x9F) || bytes[i] >= 0xE0 ? 2 : 1;
            const FontGlyph *glyph = TextGlyph(size, bytes + i, count);
            for (const auto &spot : spots) {
                if (!glyph)
                    break;
                Canvas canvas(WIDTH, HEIGHT);
                TextOutA(canvas.dc, spot.x, spot.y, sprite.bytes + i, count);
                std::vector<uint32_t> expected(WIDTH * HEIGHT, BACKGROUND);
                for (int row = 0; row < glyph->rows; row++)
                    for (int column = 0; column < 64; column++) {
                        int x = spot.x + glyph->left + column, y = spot.y + layout->ascent - glyph->top + row;
                        if (glyph->bits[row] >> (63 - column) & 1 && x >= 0 && x < WIDTH && y >= 0 && y < HEIGHT)
                            expected[y * WIDTH + x] = INK;
                    }
                EXPECT_TRUE(std::equal(expected.begin(), expected.end(), canvas.bits))
                    << sprite.name << " byte " << i << " at " << spot.x << "," << spot.y;
            }
            i += count;
        }
    }
}

TEST(Text, UnknownFaceFallsBackToTheGothic)
{
    Canvas named(128, 16), unknown(128, 16, "No Such Face At All"), empty(128, 16, "");
    ASSERT_NE(unknown.font, nullptr);
    ASSERT_NE(empty.font, nullptr);
    const char *text = GAME_TEXTS[0].bytes;
    TextOutA(named.dc, 0, 0, text, lstrlenA(text));
    TextOutA(unknown.dc, 0, 0, text, lstrlenA(text));
    TextOutA(empty.dc, 0, 0, text, lstrlenA(text));
    EXPECT_GT(named.InkIn(0, 128), 0);
    EXPECT_TRUE(SameInk(named, unknown));
    EXPECT_TRUE(SameInk(named, empty));
}

TEST(Text, FarPositionsDrawNothingAndNeverOverflow)
{
    // 80 bytes, as a sprite draws at most: the pen walks 640 px from x, the cells hang 16 rows from y.
    char text[81];
    for (int i = 0; i < 80; i += 2)
        memcpy(text + i, "\x96\x47", 2);
    text[80] = '\0';
    const struct { int x, y; } spots[] = {
        {INT32_MAX, 0}, {INT32_MAX - 100, 0}, {INT32_MIN, 0},     {0, INT32_MAX},
        {0, INT32_MAX - 8}, {0, INT32_MIN}, {INT32_MIN, INT32_MIN}, {INT32_MAX, INT32_MAX},
    };
    for (const auto &spot : spots) {
        Canvas canvas(64, 16);
        EXPECT_TRUE(TextOutA(canvas.dc, spot.x, spot.y, text, 80)) << spot.x << "," << spot.y;
        EXPECT_EQ(canvas.InkIn(0, 64), 0) << spot.x << "," << spot.y;
        for (int i = 0; i < 64 * 16; i++)
            ASSERT_EQ(canvas.bits[i], BACKGROUND) << "at " << spot.x << "," << spot.y;
    }
}

TEST(Text, AbsurdFontSizesAreRefusedAndSmallOnesDrawSafely)
{
    // GDI takes any int for the cell height and the average width; none may break the arithmetic.
    const struct { int height, width; bool refused; } sizes[] = {
        {INT32_MIN, 8, true}, {16, INT32_MIN, true}, {INT32_MAX, 0, true}, {-INT32_MAX, 0, true},
        {16, INT32_MAX, true}, {2000000000, 2000000000, true}, {-2000000000, -2000000000, true},
        {1, 1, false}, {-1, 0, false},
    };
    for (const auto &size : sizes) {
        HFONT font = CreateFontA(size.height, size.width, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, SHIFTJIS_CHARSET,
                                 OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, 0, SPRITE_FACE);
        EXPECT_EQ(font == nullptr, size.refused) << size.height << "x" << size.width;
        if (!font)
            continue;
        Canvas canvas(64, 16);
        HGDIOBJ previous = SelectObject(canvas.dc, font);
        EXPECT_TRUE(TextOutA(canvas.dc, 0, 0, "A\x96\x47", 3));
        SelectObject(canvas.dc, previous);
        EXPECT_TRUE(DeleteObject(font)) << size.height << "x" << size.width;
    }
}

// The glyph rows set exactly the ink pixels of a glyph of any width, one ink column at each place in turn,
// and leave every other pixel, those beside and between the rows too.
TEST(GlyphRows, SetExactlyTheInkPixels)
{
    const uint32_t background = 0x5A5A5A;
    const int stride = 80, rows = 4, left = 8;
    for (int columns = 1; columns <= 64; columns++) {
        const uint64_t mask = columns == 64 ? ~0ull : ~(~0ull >> columns);
        for (int column = 0; column < columns; column++) {
            const uint64_t bits[rows] = {mask, 0xAAAAAAAAAAAAAAAAull & mask, 0x5555555555555555ull & mask,
                                         1ull << (63 - column)};
            std::vector<uint32_t> pixels(stride * (rows + 2), background);
            DrawGlyphRows(pixels.data() + stride + left, stride, bits, rows, INK);
            for (int y = 0; y < rows + 2; y++) {
                for (int x = 0; x < stride; x++) {
                    int row = y - 1, place = x - left;
                    bool ink = row >= 0 && row < rows && place >= 0 && place < 64 && (bits[row] >> (63 - place) & 1);
                    ASSERT_EQ(pixels[y * stride + x], ink ? INK : background)
                        << columns << " columns, column " << column << ", at " << x << "," << y;
                }
            }
        }
    }
}
