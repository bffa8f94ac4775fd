// The maskable icon: the square icon's ship shrunk into the safe circle and laid on an opaque background.
#include "tools/icon/maskable_icon.h"

#include <math.h>

// Where a side x side image goes on a size x size square: centred, on whole pixels.
static int32_t Offset(int32_t size, int32_t side)
{
    return (size - side) / 2;
}

// How far from the centre of a size x size square the ship's farthest pixel that is not wholly transparent
// reaches, the ship centred on it.
static double Reach(const IconImage &ship, int32_t size)
{
    double centre = size / 2.0 - Offset(size, ship.width), farthest = 0;
    for (int32_t y = 0; y < ship.height; y++) {
        for (int32_t x = 0; x < ship.width; x++) {
            if ((ship.pixels[(size_t)y * ship.width + x] >> 24) == 0)
                continue;
            // the pixel's corner farthest from the centre
            double dx = fmax(fabs(x - centre), fabs(x + 1 - centre));
            double dy = fmax(fabs(y - centre), fabs(y + 1 - centre));
            farthest = fmax(farthest, sqrt(dx * dx + dy * dy));
        }
    }
    return farthest;
}

// The icon's pixel over the background: straight alpha mixed per channel.
static uint32_t Over(uint32_t pixel, uint32_t background)
{
    uint32_t alpha = pixel >> 24;
    uint32_t mixed = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        uint32_t top = pixel >> shift & 0xFF, bottom = background >> shift & 0xFF;
        mixed |= (top * alpha + bottom * (255 - alpha) + 127) / 255 << shift;
    }
    return 0xFF000000u | mixed;
}

bool MakeMaskableIcon(const IconImage &sprite, int32_t size, uint32_t background, IconImage &icon)
{
    // The square icon's ship spans most of its side, and its corners reach past the circle. Its strokes
    // grow in proportion to the side, so the side that fits is about in proportion to the reach; drawn
    // smaller one pixel at a time where rounding leaves a corner out.
    double radius = size * MASKABLE_SAFE_DIAMETER / 2;
    IconImage ship;
    if (!MakeSquareIcon(sprite, size, ship))
        return false;
    double reach = Reach(ship, size);
    int32_t side = reach > radius ? (int32_t)(size * radius / reach) : size;
    while (side != size && MakeSquareIcon(sprite, side, ship) && Reach(ship, size) > radius)
        side--;
    if (ship.width != side)
        return false;
    icon.width = size;
    icon.height = size;
    icon.pixels.assign((size_t)size * size, 0xFF000000u | background);
    int32_t offset = Offset(size, side);
    for (int32_t y = 0; y < side; y++) {
        for (int32_t x = 0; x < side; x++) {
            uint32_t &pixel = icon.pixels[(size_t)(y + offset) * size + x + offset];
            pixel = Over(ship.pixels[(size_t)y * side + x], background);
        }
    }
    return true;
}
