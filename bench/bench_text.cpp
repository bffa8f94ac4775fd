// Cost of one sprite's font work: CreateFontA, SelectObject, TextOutA of 8 bytes, DeleteObject.
#include <benchmark/benchmark.h>

#include "applib/names.h"
#include "platform/win32.h"

// The jitterer's sprite: 8 bytes, single- and double-byte characters.
static const char SPRITE[] = "\x28\x81\x4B\x84\x44\x81\x4B\x29";
// The longest text the game draws: 25 bytes, twelve double-byte characters and a space.
static const char LONGEST_TEXT[] =
    "\x83\x58\x83\x79\x81\x5B\x83\x58\x83\x4C\x81\x5B\x20\x83\x56\x83\x87\x83\x62\x83\x67\x94\xAD\x8E\xCB";

static HDC StripDc(void)
{
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = 640;
    info.bmiHeader.biHeight = 16;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void *bits;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, bitmap);
    SetBkMode(dc, TRANSPARENT);
    return dc;
}

static HFONT SpriteFont(void)
{
    return CreateFontA(16, 8, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, SHIFTJIS_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, 0, SPRITE_FACE);
}

static void BM_SpriteFontAndText(benchmark::State &state)
{
    HDC dc = StripDc();
    for (auto _ : state) {
        HFONT font = SpriteFont();
        HGDIOBJ previous = SelectObject(dc, font);
        SetTextColor(dc, 0x000000);
        TextOutA(dc, 0, 0, SPRITE, 8);
        SelectObject(dc, previous);
        DeleteObject(font);
    }
}
BENCHMARK(BM_SpriteFontAndText);

// The text alone with the font kept, to show what the font's creation adds.
static void BM_TextOnly(benchmark::State &state, const char *text)
{
    HDC dc = StripDc();
    HFONT font = SpriteFont();
    SelectObject(dc, font);
    int length = lstrlenA(text);
    for (auto _ : state)
        TextOutA(dc, 0, 0, text, length);
}
BENCHMARK_CAPTURE(BM_TextOnly, jitterer, SPRITE);
BENCHMARK_CAPTURE(BM_TextOnly, longest_text, LONGEST_TEXT);

BENCHMARK_MAIN();
