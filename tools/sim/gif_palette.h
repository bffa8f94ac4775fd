// GIF frames in palettes: the clip's (up to 255 of the first frame's colours) while it holds a frame's,
// so that the encoder sends only what changed; else one of the frame's own, exact up to 256 colours, which
// the encoder writes with the frame; past 256, fixed levels.
#ifndef VEKMORA_TOOLS_SIM_GIF_PALETTE_H
#define VEKMORA_TOOLS_SIM_GIF_PALETTE_H

#include <stdint.h>

#include "tools/sim/ffmpeg_calls.h"

static const int PALETTE_SIZE = 256;
// The table that finds a colour's entry.
static const size_t COLOUR_SLOTS = 1024;

// A palette and the table from colour to entry: open addressing, an entry of -1 marking a free slot.
struct Palette {
    uint32_t colours[PALETTE_SIZE];  // 0xAARRGGBB as the encoder takes them, opaque
    int count = 0;  // entries in use; -1 for the fixed levels NearestEntry picks from
    int capacity = PALETTE_SIZE;
    uint32_t slotColour[COLOUR_SLOTS];
    int16_t slotEntry[COLOUR_SLOTS];
};

// A clip's palettes, as its frames leave them.
struct GifPalettes {
    Palette clip;
    Palette own;
    const Palette *last = nullptr;     // the last frame's; null before the first
    uint32_t firstSent[PALETTE_SIZE];  // the palette sent with the first frame, and whether the last
    bool lastSentFirst = false;        // frame's was the same
};

// Called by the clip writer for every GIF frame, in order: writes the palette into frame's data[1] and the
// entries of the picture's rows (0x00RRGGBB, bottom-up), each pixel scale x scale, into data[0]. Only rows
// that changed marks (by row from the top) are written, but every row when the palette is another than
// the last frame's: the rest hold the last frame's entries.
void FillGifFrame(GifPalettes &palettes, const uint32_t *pixels, int32_t width, int32_t height, int scale,
                  const uint8_t *changed, AVFrame *frame);

#endif
