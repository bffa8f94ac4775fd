// Drawing the icon: each sample of the square is ink, ring or background by its distance from the sprite's
// ink; the small sizes are drawn pixel by pixel, the ship's characters packed together.
#include "tools/icon/icon_image.h"

#include <math.h>

#include <algorithm>

static const int SAMPLES_PER_SIDE = 4;
// Up to this size the icon is drawn on the pixel grid itself (DrawSmallIcon).
static const int32_t SMALL_ICON_MAX_SIZE = 24;
// The sprite's characters are full-width: one to a cell of this many pixels from its left edge.
static const int32_t CHARACTER_CELL = 16;
// How many pixels a character packed into a small icon may go down to pass under the next one.
static const int32_t PACKED_DROP = 2;

// The inked part of the sprite: a mask of its bounding box.
struct Ink {
    int32_t left = 0, top = 0, width = 0, height = 0;
    std::vector<bool> mask;

    bool At(int32_t x, int32_t y) const
    {
        return x >= 0 && y >= 0 && x < width && y < height && mask[(size_t)y * width + x];
    }
};

// Inclusive pixel bounds.
struct Box {
    int32_t left, top, right, bottom;
};

// The smallest box around the pixels of a width x height area for which on(x, y) holds; false for none.
template <class On>
static bool BoundingBox(int32_t width, int32_t height, On on, Box &box)
{
    box = {width, height, -1, -1};
    for (int32_t y = 0; y < height; y++)
        for (int32_t x = 0; x < width; x++)
            if (on(x, y))
                box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x), std::max(box.bottom, y)};
    return box.right >= 0;
}

static bool FindInk(const IconImage &sprite, Ink &ink)
{
    Box box;
    auto inked = [&](int32_t x, int32_t y) {
        return (sprite.pixels[(size_t)y * sprite.width + x] & 0xFFFFFF) != ICON_WHITE;
    };
    if (!BoundingBox(sprite.width, sprite.height, inked, box))
        return false;
    ink.left = box.left;
    ink.top = box.top;
    ink.width = box.right - box.left + 1;
    ink.height = box.bottom - box.top + 1;
    ink.mask.assign((size_t)ink.width * ink.height, false);
    for (int32_t y = 0; y < ink.height; y++)
        for (int32_t x = 0; x < ink.width; x++)
            ink.mask[(size_t)y * ink.width + x] = inked(box.left + x, box.top + y);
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

// On/off pixels, rows top-down.
struct Bitmap {
    int32_t width = 0, height = 0;
    std::vector<bool> on;

    bool At(int32_t x, int32_t y) const
    {
        return x >= 0 && y >= 0 && x < width && y < height && on[(size_t)y * width + x];
    }
    void Set(int32_t x, int32_t y) { on[(size_t)y * width + x] = true; }
};

static Bitmap EmptyBitmap(int32_t width, int32_t height)
{
    Bitmap bitmap;
    bitmap.width = width;
    bitmap.height = height;
    bitmap.on.assign((size_t)width * height, false);
    return bitmap;
}

// One character of the ink at scale, moved right and down by whole pixels: the pixels whose centre lies
// within a quarter pixel of its strokes, which at these sizes are at most half a pixel wide, so a stroke
// takes one pixel across (two where it straddles them).
static Bitmap DrawCharacter(const Ink &ink, int32_t cell, double scale, int32_t right, int32_t down, int32_t width,
                            int32_t height)
{
    Ink own = ink;
    for (int32_t y = 0; y < ink.height; y++)
        for (int32_t x = 0; x < ink.width; x++)
            own.mask[(size_t)y * ink.width + x] = ink.At(x, y) && (ink.left + x) / CHARACTER_CELL == cell;
    Bitmap drawn = EmptyBitmap(width, height);
    double reach = 0.25 / scale;
    for (int32_t y = down; y < height; y++)
        for (int32_t x = right; x < width; x++)
            if (DistanceToInk(own, (x - right + 0.5) / scale, (y - down + 0.5) / scale, reach + 1) <= reach)
                drawn.Set(x, y);
    return drawn;
}

// Whether any pixel of a lies on or beside (the eight around) a pixel of b.
static bool Touches(const Bitmap &a, const Bitmap &b)
{
    for (int32_t y = 0; y < a.height; y++)
        for (int32_t x = 0; x < a.width; x++)
            if (a.At(x, y))
                for (int32_t dy = -1; dy <= 1; dy++)
                    for (int32_t dx = -1; dx <= 1; dx++)
                        if (b.At(x + dx, y + dy))
                            return true;
    return false;
}

// The rightmost column holding a pixel; -1 for none.
static int32_t RightEdge(const Bitmap &bitmap)
{
    Box box;
    BoundingBox(bitmap.width, bitmap.height, [&](int32_t x, int32_t y) { return bitmap.At(x, y); }, box);
    return box.right;
}

// The ship at scale with its characters packed: from the last but one, each moved right as far as it can
// go with a clear pixel between it and those already placed, and never past the right edge of the one
// after it, so gaps close and a low stroke such as the ship's underline slides under the character beside
// it (up to PACKED_DROP pixels lower, where that lets it go further).
static Bitmap PackCharacters(const Ink &ink, double scale)
{
    int32_t width = (int32_t)ceil(ink.width * scale) + 1;
    int32_t height = (int32_t)ceil(ink.height * scale) + 1 + PACKED_DROP;
    int32_t cells = (ink.left + ink.width + CHARACTER_CELL - 1) / CHARACTER_CELL;
    Bitmap placed = EmptyBitmap(width, height);
    int32_t nextRight = -1;
    for (int32_t cell = cells - 1; cell >= 0; cell--) {
        Bitmap character = DrawCharacter(ink, cell, scale, 0, 0, width, height);
        int32_t right = RightEdge(character);
        if (right < 0)
            continue;
        int32_t furthest = 0;
        for (int32_t down = 0; down <= PACKED_DROP && nextRight >= 0; down++) {
            for (int32_t shift = 0; right + shift <= nextRight; shift++) {
                Bitmap moved = DrawCharacter(ink, cell, scale, shift, down, width, height);
                if (Touches(moved, placed))
                    break;
                if (shift > furthest) {
                    furthest = shift;
                    character = moved;
                }
            }
        }
        for (size_t i = 0; i < placed.on.size(); i++)
            placed.on[i] = placed.on[i] || character.on[i];
        nextRight = RightEdge(character);
    }
    return placed;
}

// Small icons, drawn on the pixel grid: the packed ship, strokes a pixel wide, on a white plate a pixel
// wider than the ship all round that fills its holes, so it reads on dark panels as on light ones.
static bool DrawSmallIcon(const Ink &ink, int32_t size, IconImage &icon)
{
    // the room inside the plate; a scale too large for the packed width is taken down until it fits
    int32_t room = size - 2;
    double scale = (double)room / ink.height;
    Bitmap ship;
    Box box = {0, 0, -1, -1};
    auto on = [&](int32_t x, int32_t y) { return ship.At(x, y); };
    for (int tries = 0; tries < 32 && scale > 0; tries++) {
        ship = PackCharacters(ink, scale);
        if (!BoundingBox(ship.width, ship.height, on, box))
            return false;
        int32_t longest = std::max(box.right - box.left + 1, box.bottom - box.top + 1);
        if (longest <= room)
            break;
        scale *= 0.97 * room / longest;
    }
    int32_t width = box.right - box.left + 1, height = box.bottom - box.top + 1;
    if (width > room || height > room)
        return false;
    int32_t originX = (size - width) / 2 - box.left, originY = (size - height) / 2 - box.top;
    Bitmap square = EmptyBitmap(size, size), plate = EmptyBitmap(size, size);
    for (int32_t y = box.top; y <= box.bottom; y++)
        for (int32_t x = box.left; x <= box.right; x++)
            if (ship.At(x, y))
                square.Set(x + originX, y + originY);
    for (int32_t y = 0; y < size; y++)
        for (int32_t x = 0; x < size; x++)
            for (int32_t dy = -1; dy <= 1; dy++)
                for (int32_t dx = -1; dx <= 1; dx++)
                    if (square.At(x + dx, y + dy))
                        plate.Set(x, y);
    // What the square's edge reaches past the plate is background; what it does not, inside the ship, plate.
    Bitmap outside = EmptyBitmap(size, size);
    std::vector<int32_t> stack;
    for (int32_t i = 0; i < size; i++)
        for (int32_t edge : {i, (size - 1) * size + i, i * size, i * size + size - 1})
            stack.push_back(edge);
    while (!stack.empty()) {
        int32_t at = stack.back(), x = at % size, y = at / size;
        stack.pop_back();
        if (outside.At(x, y) || plate.At(x, y))
            continue;
        outside.Set(x, y);
        for (int32_t next : {x > 0 ? at - 1 : -1, x < size - 1 ? at + 1 : -1, y > 0 ? at - size : -1,
                             y < size - 1 ? at + size : -1})
            if (next >= 0)
                stack.push_back(next);
    }
    icon.pixels.assign((size_t)size * size, 0);
    for (int32_t y = 0; y < size; y++)
        for (int32_t x = 0; x < size; x++)
            if (square.At(x, y))
                icon.pixels[(size_t)y * size + x] = 0xFF000000;
            else if (!outside.At(x, y))
                icon.pixels[(size_t)y * size + x] = 0xFF000000 | ICON_WHITE;
    return true;
}

bool MakeSquareIcon(const IconImage &sprite, int32_t size, IconImage &icon)
{
    Ink ink;
    if (size <= 0 || !FindInk(sprite, ink))
        return false;
    icon.width = size;
    icon.height = size;
    if (size <= SMALL_ICON_MAX_SIZE)
        return size > 2 && DrawSmallIcon(ink, size, icon);
    // In icon pixels: how far the strokes grow on each side, and the white ring beyond them.
    double grow = std::max(0.5, size / 40.0);
    double ring = std::max(1.25, size / 64.0);
    double room = size - 2 * (size / 16) - 2 * (grow + ring);
    double scale = std::min(room / ink.width, room / ink.height);
    if (scale <= 0)
        return false;
    double originX = (size - ink.width * scale) / 2;
    double originY = (size - ink.height * scale) / 2;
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
            uint32_t grey = (uint32_t)(ringed * 255 + (inked + ringed) / 2) / (inked + ringed);
            icon.pixels[(size_t)y * size + x] = alpha << 24 | grey * 0x010101;
        }
    }
    return true;
}
