// Text sprites: a text rendered black on the key-green strip, then copied onto the back buffer.
#include <stdio.h>

#include "applib/applib.h"
#include "applib/names.h"
#include "applib/renderer.h"

enum {
    // 80 half-width cells of 8 px fill the strip's 640 px.
    SPRITE_MAX_BYTES = 80,
    NUMBER_BUFFER_SIZE = 128,
};

static const UINT JAPANESE_CODE_PAGE = 932;

void DrawSprite(const char *text, int32_t x, int32_t y)
{
    if (!textStrip.dc)
        return;
    // Created anew for every sprite: nothing is cached between calls. Pitch and family 0: default, none.
    HFONT font = CreateFontA(16, 8, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, SHIFTJIS_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, 0,
                             GetACP() == JAPANESE_CODE_PAGE ? SPRITE_FACE : SPRITE_FACE_ENGLISH);
    if (!font)
        return;
    HGDIOBJ previousFont = SelectObject(textStrip.dc, font);
    FillSurface(textStrip, KEY_GREEN);

    int length = lstrlenA(text);
    SetTextColor(textStrip.dc, 0x000000);
    // The cut may fall between the two bytes of a double-byte character.
    TextOutA(textStrip.dc, 0, 0, text, length < SPRITE_MAX_BYTES ? length : SPRITE_MAX_BYTES);

    SelectObject(textStrip.dc, previousFont);
    DeleteObject(font);
    // GDI may batch its drawing into a DIB section: finish it before the pixels are read directly.
    GdiFlush();
    BlitKeyed(backBuffer, textStrip, x, y, KEY_GREEN);
}

void DrawNumber(int32_t value, int32_t x, int32_t y)
{
    char buffer[NUMBER_BUFFER_SIZE] = {0};
    snprintf(buffer, sizeof buffer, "%d", (int)value);
    DrawSprite(buffer, x, y);
}
