// CreateDIBSection: 32-bit BI_RGB bitmaps (records in gdi_objects.cpp) whose zeroed pixels the program writes.
#include <stdlib.h>

#include "platform/core/gdi_objects.h"

enum {
    // Larger sides or areas are refused rather than risk an overflowing or absurd allocation.
    DIB_MAX_SIDE = 16384,
    DIB_MAX_PIXELS = 64 * 1024 * 1024,
};

HBITMAP WINAPI CreateDIBSection(HDC dc, const BITMAPINFO *info, UINT usage, void **bits, HANDLE section,
                                DWORD offset)
{
    (void)offset;
    if (bits)
        *bits = nullptr;
    if (dc && !GdiDcRecord(dc))
        return nullptr;
    // Only memory of our own, never a file mapping.
    if (!info || usage != DIB_RGB_COLORS || section)
        return nullptr;
    const BITMAPINFOHEADER &header = info->bmiHeader;
    if (header.biSize < sizeof(BITMAPINFOHEADER) || header.biPlanes != 1 || header.biBitCount != 32 ||
        header.biCompression != BI_RGB)
        return nullptr;
    int64_t width = header.biWidth;
    int64_t height = header.biHeight < 0 ? -(int64_t)header.biHeight : header.biHeight;
    if (width <= 0 || height <= 0 || width > DIB_MAX_SIDE || height > DIB_MAX_SIDE ||
        width * height > DIB_MAX_PIXELS)
        return nullptr;

    // Refused memory, or no free bitmap record, is said as Win32 says it; the caller tells the user.
    uint32_t *pixels = (uint32_t *)calloc((size_t)(width * height), sizeof(uint32_t));
    if (!pixels) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    GdiBitmap *bitmap;
    HBITMAP handle = GdiNewBitmap(&bitmap);
    if (!handle) {
        free(pixels);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    bitmap->width = (int)width;
    bitmap->height = (int)height;
    bitmap->bottomUp = header.biHeight > 0;
    bitmap->bits = pixels;
    if (bits)
        *bits = pixels;
    return handle;
}
