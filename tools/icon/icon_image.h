// Square icons from the ship sprite: the inked part, scaled up by whole steps and centred on white.
#ifndef VEKMORA_TOOLS_ICON_ICON_IMAGE_H
#define VEKMORA_TOOLS_ICON_ICON_IMAGE_H

#include <stddef.h>
#include <stdint.h>

#include <vector>

// Pixels 0x00RRGGBB, rows top-down.
struct IconImage {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> pixels;
};

static const uint32_t ICON_WHITE = 0xFFFFFF;

// Called by the icon tool and the tests: a size x size icon of sprite's non-white pixels, each made a
// square of whole pixels (nearest neighbour, so the glyphs stay sharp) as large as fits within a margin of
// a sixteenth of the size on every side (without the margin where only that fits). False when the sprite
// has no ink or its ink does not fit.
bool MakeSquareIcon(const IconImage &sprite, int32_t size, IconImage &icon);

#endif
