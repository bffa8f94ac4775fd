// Surfaces: creation and release of a DIB section with its memory DC, and filling.
#include <string.h>

#include "applib/pixel_rows.h"
#include "applib/surface.h"

bool CreateSurface(Surface &surface, HWND window, int32_t width, int32_t height)
{
    surface.width = width;
    surface.height = height;
    memset(&surface.info, 0, sizeof surface.info);
    surface.info.bmiHeader.biSize = 40;
    surface.info.bmiHeader.biWidth = width;
    // A positive height makes the bitmap bottom-up: the first stored row is the image's bottom row.
    surface.info.bmiHeader.biHeight = height;
    surface.info.bmiHeader.biPlanes = 1;
    surface.info.bmiHeader.biBitCount = 32;
    surface.info.bmiHeader.biCompression = BI_RGB;

    HDC windowDc = GetDC(window);
    void *bits = nullptr;
    surface.bitmap = CreateDIBSection(windowDc, &surface.info, DIB_RGB_COLORS, &bits, nullptr, 0);
    surface.bits = (uint32_t *)bits;
    surface.dc = CreateCompatibleDC(windowDc);
    surface.previousBitmap = SelectObject(surface.dc, surface.bitmap);
    ReleaseDC(window, windowDc);
    // What a failed step left is released with the rest by ReleaseSurface.
    return surface.bitmap && surface.bits && surface.dc && surface.previousBitmap;
}

void ReleaseSurface(Surface &surface)
{
    SelectObject(surface.dc, surface.previousBitmap);
    DeleteDC(surface.dc);
    DeleteObject(surface.bitmap);
}

void FillSurface(Surface &surface, uint32_t colour)
{
    // A surface whose pixel memory could not be created has nothing to fill.
    if (!surface.bits)
        return;
    // The rows lie end to end: one run over them all.
    FastestPixelRowPath().fill(surface.bits, (int64_t)surface.width * surface.height, colour);
}
