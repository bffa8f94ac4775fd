// Square icons from the ship sprite: the inked part, its strokes thickened and ringed in white, scaled into
// a transparent square.
#ifndef VEKMORA_TOOLS_ICON_ICON_IMAGE_H
#define VEKMORA_TOOLS_ICON_ICON_IMAGE_H

#include <stddef.h>
#include <stdint.h>

#include <vector>

// Rows top-down. A sprite's pixels are 0x00RRGGBB, ink on white; an icon's are 0xAARRGGBB, straight alpha.
struct IconImage {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> pixels;
};

static const uint32_t ICON_WHITE = 0xFFFFFF;

// Called by the icon tool and the tests: a size x size icon of the sprite's non-white pixels, scaled to fit
// within a margin of a sixteenth of the size, the strokes drawn black and widened in proportion to the size
// (half a pixel at least on each side), then ringed by white (1.25 px at least) so the ship reads on dark
// panels as on light ones; everything else is transparent. Edges are smoothed from 4x4 samples a pixel.
// Up to 24 px, where that would leave a grey strip, the sprite's full-width characters are drawn each on
// the pixel grid with strokes a pixel wide, packed together with a clear pixel between them, on a white
// plate that fills the ship's outline, using the whole square.
// False when the sprite has no ink or the size leaves no room for it.
bool MakeSquareIcon(const IconImage &sprite, int32_t size, IconImage &icon);

#endif
