// GIF frames in palettes: the clip's while it holds a frame's colours, else the frame's own.
#include "tools/sim/gif_palette.h"

#include <string.h>

#include <algorithm>

#include "tools/sim/clip.h"

static void ClearPalette(Palette &palette, int capacity)
{
    palette.count = 0;
    palette.capacity = capacity;
    std::fill_n(palette.colours, PALETTE_SIZE, 0xFF000000u);
    std::fill_n(palette.slotEntry, COLOUR_SLOTS, (int16_t)-1);
}

// The entry of colour (0x00RRGGBB), added when add is set and there is room; -1 when it has none.
static int PaletteEntry(Palette &palette, uint32_t colour, bool add)
{
    size_t slot = (colour * 2654435761u) % COLOUR_SLOTS;
    while (palette.slotEntry[slot] >= 0 && palette.slotColour[slot] != colour)
        slot = (slot + 1) % COLOUR_SLOTS;
    if (palette.slotEntry[slot] >= 0)
        return palette.slotEntry[slot];
    if (!add || palette.count == palette.capacity)
        return -1;
    palette.slotColour[slot] = colour;
    palette.slotEntry[slot] = (int16_t)palette.count;
    palette.colours[palette.count] = 0xFF000000u | colour;
    return palette.count++;
}

// Gives every colour of a row an entry of palette, adding them when add is set: false when one has none.
// A run of one colour is looked up once.
static bool MapColours(Palette &palette, const uint32_t *row, int32_t width, bool add)
{
    uint32_t last = 0xFFFFFFFFu;
    for (int32_t x = 0; x < width; x++) {
        uint32_t colour = row[x] & 0xFFFFFF;
        if (colour != last && PaletteEntry(palette, colour, add) < 0)
            return false;
        last = colour;
    }
    return true;
}

// For a picture of more than 256 colours: 3 bits of red and green, 2 of blue.
static void FillNearestPalette(Palette &palette)
{
    for (uint32_t i = 0; i < PALETTE_SIZE; i++)
        palette.colours[i] = 0xFF000000u | (i >> 5) * 255 / 7 << 16 | (i >> 2 & 7) * 255 / 7 << 8 | (i & 3) * 255 / 3;
    palette.count = -1;
}

static uint8_t NearestEntry(uint32_t colour)
{
    uint32_t r = colour >> 16 & 0xFF, g = colour >> 8 & 0xFF, b = colour & 0xFF;
    return (uint8_t)((r * 7 + 127) / 255 << 5 | (g * 7 + 127) / 255 << 2 | (b * 3 + 127) / 255);
}

// The palette of a frame: the clip's while it holds the frame's colours, else the frame's own. Rows kept
// from the last frame are looked at again only when that frame had another palette.
static Palette *FramePalette(GifPalettes &palettes, const uint32_t *pixels, int32_t width, int32_t height,
                             const uint8_t *changed)
{
    bool first = palettes.last == nullptr;
    bool rowsKept = palettes.last == &palettes.clip;
    if (first)
        ClearPalette(palettes.clip, PALETTE_SIZE - 1);
    for (int32_t y = 0; y < height; y++) {
        const uint32_t *source = PictureRow(pixels, width, height, y);
        if ((!rowsKept || changed[y]) && !MapColours(palettes.clip, source, width, first)) {
            Palette &own = palettes.own;
            ClearPalette(own, PALETTE_SIZE);
            for (int32_t row = 0; row < height; row++) {
                if (!MapColours(own, PictureRow(pixels, width, height, row), width, true)) {
                    FillNearestPalette(own);
                    break;
                }
            }
            return &own;
        }
    }
    return &palettes.clip;
}

void FillGifFrame(GifPalettes &palettes, const uint32_t *pixels, int32_t width, int32_t height, int scale,
                  const uint8_t *changed, AVFrame *frame)
{
    bool first = palettes.last == nullptr;
    Palette *palette = FramePalette(palettes, pixels, width, height, changed);
    bool everyRow = palette != palettes.last || palette == &palettes.own;
    palettes.last = palette;
    uint32_t *sent = (uint32_t *)frame->data[1];
    memcpy(sent, palette->colours, sizeof palette->colours);
    // The encoder sends a frame in its first frame's palette as what changed from the last frame's entries,
    // whatever palette those were in. After a frame in another, such a frame goes with the clip palette's
    // spare last entry changed, and so is sent whole.
    if (first)
        memcpy(palettes.firstSent, sent, sizeof palettes.firstSent);
    else if (memcmp(sent, palettes.firstSent, sizeof palettes.firstSent) == 0 && !palettes.lastSentFirst)
        sent[PALETTE_SIZE - 1] ^= 1;
    palettes.lastSentFirst = memcmp(sent, palettes.firstSent, sizeof palettes.firstSent) == 0;
    size_t stride = (size_t)frame->linesize[0];
    for (int32_t y = 0; y < height; y++) {
        if (!everyRow && !changed[y])
            continue;
        const uint32_t *source = PictureRow(pixels, width, height, y);
        uint8_t *row = frame->data[0] + (size_t)y * (size_t)scale * stride;
        uint32_t last = 0xFFFFFFFFu;
        uint8_t entry = 0;
        for (int32_t x = 0; x < width; x++) {
            uint32_t colour = source[x] & 0xFFFFFF;
            if (colour != last)
                entry = palette->count < 0 ? NearestEntry(colour) : (uint8_t)PaletteEntry(*palette, colour, false);
            last = colour;
            if (scale == 1)
                row[x] = entry;
            else
                memset(row + (size_t)x * scale, entry, (size_t)scale);
        }
        for (int copy = 1; copy < scale; copy++)
            memcpy(row + copy * stride, row, (size_t)width * scale);
    }
}
