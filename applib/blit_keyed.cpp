// The colour-keyed copy of one surface onto another, clipped to the destination.
#include "applib/pixel_rows.h"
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
    if (firstColumn >= endColumn)
        return;
    uint32_t keyColour = key & 0xFFFFFFu;
    void (*copyKeyed)(uint32_t *, const uint32_t *, int64_t, uint32_t) = FastestPixelRowPath().copyKeyed;

    // Last stored row first: the strip was just filled in stored order, so its last rows are the likeliest
    // still to be in the level-1 cache.
    for (int64_t j = endRow - 1; j >= firstRow; j--) {
        const uint32_t *from = source.bits + j * sourceWidth + firstColumn;
        // The first column's index in 64 bits: for a negative x, row start + x would lie before the array.
        uint32_t *to = destination.bits + ((rowShift + j) * destinationWidth + x + firstColumn);
        copyKeyed(to, from, endColumn - firstColumn, keyColour);
    }
}
