// Cropping the sprite to its ink and scaling it into a square.
#include "tools/icon/icon_image.h"

#include <algorithm>

bool MakeSquareIcon(const IconImage &sprite, int32_t size, IconImage &icon)
{
    int32_t left = sprite.width, right = -1, top = sprite.height, bottom = -1;
    for (int32_t y = 0; y < sprite.height; y++) {
        for (int32_t x = 0; x < sprite.width; x++) {
            if ((sprite.pixels[(size_t)y * sprite.width + x] & 0xFFFFFF) == ICON_WHITE)
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (right < 0 || size <= 0)
        return false;
    int32_t inkWidth = right - left + 1;
    int32_t inkHeight = bottom - top + 1;
    int32_t room = size - 2 * (size / 16);
    int32_t scale = std::min(room / inkWidth, room / inkHeight);
    // The smallest sizes give up the margin rather than the ship's pixels.
    if (scale < 1 && inkWidth <= size && inkHeight <= size)
        scale = 1;
    if (scale < 1)
        return false;

    icon.width = size;
    icon.height = size;
    icon.pixels.assign((size_t)size * size, ICON_WHITE);
    int32_t originX = (size - inkWidth * scale) / 2;
    int32_t originY = (size - inkHeight * scale) / 2;
    for (int32_t y = 0; y < inkHeight * scale; y++) {
        for (int32_t x = 0; x < inkWidth * scale; x++) {
            uint32_t pixel = sprite.pixels[(size_t)(top + y / scale) * sprite.width + left + x / scale];
            icon.pixels[(size_t)(originY + y) * size + originX + x] = pixel & 0xFFFFFF;
        }
    }
    return true;
}
