// Device contexts over the records in gdi_objects.cpp: window, screen and memory DCs, text settings, pixels.
#include "platform/core/client_area.h"
#include "platform/core/gdi_objects.h"

HDC WINAPI GetDC(HWND window)
{
    // A window DC draws on the window's client pixels; a window that has none gets no DC.
    if (window && !CoreClientPixels(window, nullptr, nullptr, nullptr))
        return nullptr;
    GdiDc *dc;
    HDC handle = GdiNewDc(&dc);
    if (!handle)
        return nullptr;
    dc->kind = window ? DC_WINDOW : DC_SCREEN;
    dc->window = window;
    return handle;
}

int WINAPI ReleaseDC(HWND window, HDC handle)
{
    GdiDc *dc = GdiDcRecord(handle);
    if (!dc || dc->kind == DC_MEMORY || dc->window != window)
        return 0;
    GdiFreeDc(handle);
    return 1;
}

HDC WINAPI CreateCompatibleDC(HDC other)
{
    if (other && !GdiDcRecord(other))
        return nullptr;
    GdiDc *dc;
    HDC handle = GdiNewDc(&dc);
    if (!handle)
        return nullptr;
    dc->kind = DC_MEMORY;
    dc->bitmap = GdiDefaultBitmap();
    return handle;
}

BOOL WINAPI DeleteDC(HDC handle)
{
    GdiDc *dc = GdiDcRecord(handle);
    if (!dc || dc->kind != DC_MEMORY)
        return FALSE;
    GdiFreeDc(handle);
    return TRUE;
}

int WINAPI SetBkMode(HDC handle, int mode)
{
    GdiDc *dc = GdiDcRecord(handle);
    if (!dc || (mode != TRANSPARENT && mode != OPAQUE))
        return 0;
    int previous = dc->bkMode;
    dc->bkMode = mode;
    return previous;
}

COLORREF WINAPI SetTextColor(HDC handle, COLORREF colour)
{
    GdiDc *dc = GdiDcRecord(handle);
    if (!dc)
        return CLR_INVALID;
    COLORREF previous = dc->textColour;
    dc->textColour = colour & 0x00FFFFFF;
    return previous;
}

bool GdiDcPixels(HDC handle, GdiPixels *pixels)
{
    GdiDc *dc = GdiDcRecord(handle);
    if (!dc)
        return false;
    if (dc->kind == DC_WINDOW) {
        int width = 0, height = 0, stride = 0;
        uint32_t *bits = CoreClientPixels(dc->window, &width, &height, &stride);
        if (!bits || width <= 0 || height <= 0)
            return false;
        *pixels = GdiPixels{bits, stride, width, height};
        return true;
    }
    GdiBitmap *bitmap = dc->kind == DC_MEMORY ? GdiBitmapRecord(dc->bitmap) : nullptr;
    if (!bitmap || !bitmap->bits)
        return false;
    if (bitmap->bottomUp)
        *pixels = GdiPixels{bitmap->bits + (ptrdiff_t)(bitmap->height - 1) * bitmap->width, -bitmap->width,
                            bitmap->width, bitmap->height};
    else
        *pixels = GdiPixels{bitmap->bits, bitmap->width, bitmap->width, bitmap->height};
    return true;
}

void GdiDcPixelsChanged(HDC handle)
{
    GdiDc *dc = GdiDcRecord(handle);
    if (dc && dc->kind == DC_WINDOW)
        CoreClientPixelsChanged(dc->window);
}

int WINAPI SetStretchBltMode(HDC dc, int mode)
{
    // StretchBlt always copies whole pixels; the mode is kept by no one.
    (void)mode;
    return GdiDcRecord(dc) ? COLORONCOLOR : 0;
}

int WINAPI GetDeviceCaps(HDC dc, int index)
{
    if (!GdiDcRecord(dc))
        return 0;
    // The program sees 96 dpi: the backends enlarge its window to the desktop's scale themselves.
    return index == LOGPIXELSX || index == LOGPIXELSY ? 96 : 0;
}
