// CreateFontA: a font record naming a kept face at a kept size, so creating one costs no file access.
#include "platform/core/gdi_objects.h"
#include "platform/core/text_glyphs.h"

HFONT WINAPI CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                         DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outputPrecision,
                         DWORD clipPrecision, DWORD quality, DWORD pitchAndFamily, LPCSTR faceName)
{
    // Text is drawn upright, at regular weight, without decoration, always monochrome.
    (void)escapement; (void)orientation; (void)weight; (void)italic; (void)underline; (void)strikeOut;
    (void)charSet; (void)outputPrecision; (void)clipPrecision; (void)quality; (void)pitchAndFamily;
    int size = TextFindSize(faceName, height, width);
    if (size < 0)
        return nullptr;
    GdiFont *font;
    HFONT handle = GdiNewFont(&font);
    if (!handle)
        return nullptr;
    font->sizeIndex = size;
    return handle;
}
