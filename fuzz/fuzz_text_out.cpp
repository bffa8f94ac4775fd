// TextOutA and DrawSprite with any bytes, counts, positions and canvas sizes.
#include <vector>

#include "applib/applib.h"
#include "applib/names.h"
#include "applib/renderer.h"
#include "fuzz/fuzz_input.h"
#include "platform/win32.h"


extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static bool ready = false;
    if (!ready) {
        InitRenderer(nullptr);
        ready = true;
    }
    FuzzInput in = {data, size};
    int x = (int)in.Take32();
    int y = (int)in.Take32();
    int count = (int)in.Take32();
    int width = 1 + in.Take8() % 200;
    int height = 1 + in.Take8() % 40;
    uint8_t flags = in.Take8();
    // the text itself, and a copy closed by a zero for DrawSprite
    std::vector<char> text(in.data, in.data + in.size);
    std::vector<char> closed(text);
    closed.push_back('\0');
    // a count past the text would read past it, as it would on Windows: keep it inside, negatives as they are
    if (count > (int)text.size())
        count = (int)text.size();

    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = (flags & 1) ? height : -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void *bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ previousBitmap = SelectObject(dc, bitmap);
    HFONT font = CreateFontA((flags & 2) ? 16 : 12, (flags & 4) ? 8 : 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                             SHIFTJIS_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, 0,
                             SPRITE_FACE);
    HGDIOBJ previousFont = (flags & 8) ? nullptr : SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    TextOutA(dc, x, y, text.empty() ? nullptr : text.data(), count);
    if (previousFont)
        SelectObject(dc, previousFont);
    DeleteObject(font);
    SelectObject(dc, previousBitmap);
    DeleteDC(dc);
    DeleteObject(bitmap);

    DrawSprite(closed.data(), x, y);
    return 0;
}
