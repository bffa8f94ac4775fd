// TextOutA with the sprite font: glyph pixels, cells, counts, bad bytes, clipping, and the game's texts.
#include <gtest/gtest.h>
#include <png.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "platform/win32.h"

static const char SPRITE_FACE[] = "\x82\x6C\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4E";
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
