// The frame's picture on a screen at least as large: the largest whole factor of the frame that fits, or the
// frame sharply scaled to fill the screen, centred; drawn again only where the frame's rows changed since
// the screen last showed them, with the bands of the screen that then want showing again.
#ifndef VEKMORA_BASE_SCREEN_PICTURE_H
#define VEKMORA_BASE_SCREEN_PICTURE_H

#include <stddef.h>
#include <stdint.h>

#include "base/sharp_scale.h"

// A run of the screen's lines, top first, across the picture's width.
struct PictureBand {
    int top;
    int height;
};

struct ScreenPicture {
    int frameWidth;
    int frameHeight;
    // Each frame pixel becomes a factor x factor block, unless the frame is sharply scaled; the picture is
    // width x height with its top left corner at (left, top) on the screen.
    int factor;
    bool sharp;
    int left;
    int top;
    int width;
    int height;
    SharpScale sharpScale;
    // The frame's rows as the screen shows them, top row first, and a flag per row that differs from them now.
    uint32_t *shown;
    uint8_t *changedRows;
    // The bands PictureDraw drew again, one per run of changed rows at most.
    PictureBand *bands;
};

// Called by the presents when their window opens: room for a frame of frameWidth x frameHeight. False (with
// nothing held) when memory runs out.
bool PictureSetUp(ScreenPicture *picture, int frameWidth, int frameHeight);

// Called by the presents when the window closes, and by PictureSetUp before it starts again.
void PictureRelease(ScreenPicture *picture);

// Called by the presents when the screen's size is new: the picture's factor, size and place on a screen of
// screenWidth x screenHeight, sharply scaled where that is larger than the whole factor's unless
// wholeFactorsOnly (or the scaler's tables cannot be had). False when the frame does not fit the screen.
bool PictureLayOut(ScreenPicture *picture, int screenWidth, int screenHeight, bool wholeFactorsOnly);

// Called by the presents for every frame: draws the rows of frame (rows frameStride values apart) that differ
// from those the screen shows, or every row with whole (a new screen, or one that lost the picture), onto the
// screen whose top left pixel is at screen (rows screenStride values apart), and takes them as shown. What
// lies around the picture is left alone. Returns how many bands of the screen show rows drawn again, in
// picture->bands.
int PictureDraw(ScreenPicture *picture, const uint32_t *frame, ptrdiff_t frameStride, bool whole, uint32_t *screen,
                ptrdiff_t screenStride);

#endif
