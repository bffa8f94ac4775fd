// The colour-keyed copy of one surface onto another, clipped to the destination.
#include "applib/surface.h"

static int64_t Max64(int64_t a, int64_t b)
{
    return a > b ? a : b;
}

static int64_t Min64(int64_t a, int64_t b)
{
    return a < b ? a : b;
}

void BlitKeyed(Surface &destination, const Surface &source, int32_t x, int32_t y, uint32_t key)
{
    if (!destination.bits || !source.bits)
        return;
    // Bounds in 64 bits: x and y may be anywhere in int32, far outside the destination.
    int64_t destinationWidth = destination.width;
    int64_t destinationHeight = destination.height;
    int64_t sourceWidth = source.width;
    int64_t sourceHeight = source.height;

    // Both surfaces are bottom-up, so the copy runs over stored rows: source row j lands on row rowShift + j.
    int64_t rowShift = destinationHeight - sourceHeight - y;
    int64_t firstRow = Max64(0, -rowShift);
    int64_t endRow = Min64(sourceHeight, destinationHeight - rowShift);
    int64_t firstColumn = Max64(0, -(int64_t)x);
    int64_t endColumn = Min64(sourceWidth, destinationWidth - x);
    uint32_t keyColour = key & 0xFFFFFFu;

    for (int64_t j = firstRow; j < endRow; j++) {
        const uint32_t *from = source.bits + j * sourceWidth;
        // Indexed, not a row pointer offset by x: for a negative x that pointer would lie before the array.
        int64_t toRow = (rowShift + j) * destinationWidth + x;
        for (int64_t column = firstColumn; column < endColumn; column++) {
            uint32_t pixel = from[column];
            if ((pixel & 0xFFFFFFu) != keyColour)
                destination.bits[toRow + column] = pixel;
        }
    }
}
