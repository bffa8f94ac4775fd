// Drawing the ship with the game's own text drawing.
#include "tools/icon/ship_sprite.h"

#include "applib/applib.h"
#include "applib/renderer.h"
#include "applib/surface.h"

// The player's ship, "＿Л○", as the game draws it (code page 932 bytes).
static const char SHIP_SPRITE[] = "\x81\x51\x84\x4C\x81\x9B";
// The part of the back buffer the sprite is drawn into: its three double-byte cells and room to spare.
static const int32_t SPRITE_AREA_WIDTH = 64;
static const int32_t SPRITE_AREA_HEIGHT = 16;

IconImage DrawShipSprite(void)
{
    InitRenderer(nullptr);
    FillSurface(backBuffer, ICON_WHITE);
    DrawSprite(SHIP_SPRITE, 0, 0);
    IconImage sprite;
    sprite.width = SPRITE_AREA_WIDTH;
    sprite.height = SPRITE_AREA_HEIGHT;
    // The back buffer is bottom-up.
    for (int32_t y = 0; y < SPRITE_AREA_HEIGHT; y++) {
        const uint32_t *row = backBuffer.bits + (size_t)(backBuffer.height - 1 - y) * backBuffer.width;
        sprite.pixels.insert(sprite.pixels.end(), row, row + SPRITE_AREA_WIDTH);
    }
    return sprite;
}
