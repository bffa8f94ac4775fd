// BitBlt and StretchBlt with SRCCOPY between memory and window DCs, clipped to both, and GdiFlush.
#include <string.h>

#include "platform/core/gdi_objects.h"

BOOL WINAPI BitBlt(HDC destination, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
                   DWORD rop)
{
    GdiPixels to, from;
    if (rop != SRCCOPY || !GdiDcPixels(destination, &to) || !GdiDcPixels(source, &from))
        return FALSE;

    // Clip the rectangle to the destination and the source together, in 64 bits so no sum overflows.
    int64_t left = 0, top = 0, right = width, bottom = height;
    if (left < -(int64_t)x) left = -(int64_t)x;
    if (left < -(int64_t)sourceX) left = -(int64_t)sourceX;
    if (top < -(int64_t)y) top = -(int64_t)y;
    if (top < -(int64_t)sourceY) top = -(int64_t)sourceY;
    if (right > (int64_t)to.width - x) right = (int64_t)to.width - x;
    if (right > (int64_t)from.width - sourceX) right = (int64_t)from.width - sourceX;
    if (bottom > (int64_t)to.height - y) bottom = (int64_t)to.height - y;
    if (bottom > (int64_t)from.height - sourceY) bottom = (int64_t)from.height - sourceY;
    if (left >= right || top >= bottom)
        return TRUE;

    size_t rowBytes = (size_t)(right - left) * sizeof(uint32_t);
    int rows = (int)(bottom - top);
    // Copying within one bitmap downwards must start from the last row, or it reads rows it already wrote.
    bool backwards = to.topRow == from.topRow && y > sourceY;
    for (int i = 0; i < rows; i++) {
        int row = (int)top + (backwards ? rows - 1 - i : i);
        uint32_t *out = to.topRow + (ptrdiff_t)(y + row) * to.stride + (x + left);
        const uint32_t *in = from.topRow + (ptrdiff_t)(sourceY + row) * from.stride + (sourceX + left);
        memmove(out, in, rowBytes);
    }
    GdiDcPixelsChanged(destination);
    return TRUE;
}

// Whole pixels only: each destination pixel takes the source pixel its centre falls on, as COLORONCOLOR
// does. The backends enlarge the window's pixels themselves, so the program asks for this only at 1:1.
BOOL WINAPI StretchBlt(HDC destination, int x, int y, int width, int height, HDC source, int sourceX,
                       int sourceY, int sourceWidth, int sourceHeight, DWORD rop)
{
    if (width == sourceWidth && height == sourceHeight)
        return BitBlt(destination, x, y, width, height, source, sourceX, sourceY, rop);
    GdiPixels to, from;
    if (rop != SRCCOPY || width <= 0 || height <= 0 || sourceWidth <= 0 || sourceHeight <= 0 ||
        !GdiDcPixels(destination, &to) || !GdiDcPixels(source, &from))
        return FALSE;
    // Only the rows and columns that land on the destination are visited, however large the rectangle.
    int64_t firstRow = y < 0 ? -(int64_t)y : 0, lastRow = (int64_t)to.height - y;
    int64_t firstColumn = x < 0 ? -(int64_t)x : 0, lastColumn = (int64_t)to.width - x;
    if (lastRow > height)
        lastRow = height;
    if (lastColumn > width)
        lastColumn = width;
    for (int64_t row = firstRow; row < lastRow; row++) {
        int64_t inY = sourceY + ((2 * row + 1) * sourceHeight) / (2 * (int64_t)height);
        if (inY < 0 || inY >= from.height)
            continue;
        uint32_t *out = to.topRow + (y + row) * to.stride + x;
        const uint32_t *in = from.topRow + inY * from.stride;
        for (int64_t column = firstColumn; column < lastColumn; column++) {
            int64_t inX = sourceX + ((2 * column + 1) * sourceWidth) / (2 * (int64_t)width);
            if (inX >= 0 && inX < from.width)
                out[column] = in[inX];
        }
    }
    GdiDcPixelsChanged(destination);
    return TRUE;
}

BOOL WINAPI GdiFlush(void)
{
    // Every GDI call has finished drawing when it returns: nothing is batched.
    return TRUE;
}
