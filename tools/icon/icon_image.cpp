// Drawing the icon: each sample of the square is ink, ring or background by its distance from the sprite's ink.
#include "tools/icon/icon_image.h"

#include <math.h>

#include <algorithm>

// MakeSquareIcon reduces the sprite to a mask of its non-white pixels, fits the mask's box into
// the square, then maps the sample points of each icon pixel back into sprite coordinates. Each
// sample is classed by its distance to the nearest masked pixel, and the counts become alpha and a
// grey level. Only white or not white matters in the sprite; other colours are lost. Nothing is
// kept between calls.
static const int SAMPLES_PER_SIDE = 4;

// The inked part of the sprite: a mask of its bounding box.
struct Ink {
    int32_t left = 0, top = 0, width = 0, height = 0;
    std::vector<bool> mask;

    bool At(int32_t x, int32_t y) const
    {
        return x >= 0 && y >= 0 && x < width && y < height && mask[(size_t)y * width + x];
    }
};

static bool FindInk(const IconImage &sprite, Ink &ink)
{
    // The box starts inside out, so the first ink pixel sets all four edges, and right still being
    // -1 after the scan means there was no ink.
    int32_t left = sprite.width, right = -1, top = sprite.height, bottom = -1;
    for (int32_t y = 0; y < sprite.height; y++) {
        for (int32_t x = 0; x < sprite.width; x++) {
            // The top byte is masked off, so 0xFFFFFFFF counts as white too.
            if ((sprite.pixels[(size_t)y * sprite.width + x] & 0xFFFFFF) == ICON_WHITE)
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (right < 0)
        return false;
    ink.left = left;
    ink.top = top;
    ink.width = right - left + 1;
    ink.height = bottom - top + 1;
    ink.mask.assign((size_t)ink.width * ink.height, false);
    for (int32_t y = 0; y < ink.height; y++)
        for (int32_t x = 0; x < ink.width; x++)
            ink.mask[(size_t)y * ink.width + x] =
                (sprite.pixels[(size_t)(top + y) * sprite.width + left + x] & 0xFFFFFF) != ICON_WHITE;
    return true;
}

// The distance from (x, y), in sprite pixels, to the nearest ink pixel (a unit square), looked for within
// reach; anything farther counts as reach.
static double DistanceToInk(const Ink &ink, double x, double y, double reach)
{
    double nearest = reach;
    int32_t fromX = (int32_t)floor(x - reach), toX = (int32_t)floor(x + reach);
    int32_t fromY = (int32_t)floor(y - reach), toY = (int32_t)floor(y + reach);
    for (int32_t row = std::max(fromY, 0); row <= std::min(toY, ink.height - 1); row++) {
        // Zero while y lies within the row's unit span, otherwise the gap to its nearer edge: for
        // row 3, y 3.4 gives 0 and y 4.5 gives 0.5.
        double dy = y < row ? row - y : (y > row + 1 ? y - row - 1 : 0);
        for (int32_t column = std::max(fromX, 0); column <= std::min(toX, ink.width - 1); column++) {
            if (!ink.At(column, row))
                continue;
            double dx = x < column ? column - x : (x > column + 1 ? x - column - 1 : 0);
            nearest = std::min(nearest, sqrt(dx * dx + dy * dy));
        }
    }
    return nearest;
}

bool MakeSquareIcon(const IconImage &sprite, int32_t size, IconImage &icon)
{
    Ink ink;
    if (size <= 0 || !FindInk(sprite, ink))
        return false;
    // In icon pixels: how far the strokes grow on each side, and the white ring beyond them.
    double grow = std::max(0.5, size / 40.0);
    double ring = std::max(1.25, size / 64.0);
    // The margin uses integer division, so it is 0 below 16 px. At 32 px, grow is 0.8 and ring
    // 1.25, leaving 32 - 4 - 4.1 = 23.9.
    double room = size - 2 * (size / 16) - 2 * (grow + ring);
    double scale = std::min(room / ink.width, room / ink.height);
    if (scale <= 0)
        return false;
    double originX = (size - ink.width * scale) / 2;
    double originY = (size - ink.height * scale) / 2;
    // Distances are measured in sprite pixels, so the widths in icon pixels are divided by the
    // scale.
    double inkReach = grow / scale, ringReach = (grow + ring) / scale;

    icon.width = size;
    icon.height = size;
    icon.pixels.assign((size_t)size * size, 0);
    const int samples = SAMPLES_PER_SIDE * SAMPLES_PER_SIDE;
    for (int32_t y = 0; y < size; y++) {
        for (int32_t x = 0; x < size; x++) {
            int inked = 0, ringed = 0;
            for (int sy = 0; sy < SAMPLES_PER_SIDE; sy++) {
                for (int sx = 0; sx < SAMPLES_PER_SIDE; sx++) {
                    double u = (x + (sx + 0.5) / SAMPLES_PER_SIDE - originX) / scale;
                    double v = (y + (sy + 0.5) / SAMPLES_PER_SIDE - originY) / scale;
                    // The extra 1 keeps the value returned for far samples above ringReach;
                    // without it they would all count as ring.
                    double distance = DistanceToInk(ink, u, v, ringReach + 1);
                    if (distance <= inkReach)
                        inked++;
                    else if (distance <= ringReach)
                        ringed++;
                }
            }
            if (inked + ringed == 0)
                continue;
            uint32_t alpha = (uint32_t)((inked + ringed) * 255 + samples / 2) / samples;
            // Averaged over the covered samples alone, because alpha is straight: 4 inked and 4
            // ringed give grey 128 and alpha 128.
            uint32_t grey = (uint32_t)(ringed * 255 + (inked + ringed) / 2) / (inked + ringed);
            icon.pixels[(size_t)y * size + x] = alpha << 24 | grey * 0x010101;
        }
    }
    return true;
}
