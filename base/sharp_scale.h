// Sharp scaling of the client pixels to a picture that is no whole multiple of them: each pixel enlarged by
// nearest neighbour to the next whole factor above the picture's size, then filtered linearly down to it.
#ifndef VEKMORA_BASE_SHARP_SCALE_H
#define VEKMORA_BASE_SHARP_SCALE_H

#include <stddef.h>
#include <stdint.h>

// The tables of one source size and picture size, worked out once by SharpScaleSetUp.
struct SharpScale {
    int sourceWidth, sourceHeight;
    int width, height;
    // Per picture column: the pixel it takes from the row's list of the source row followed by its blends
    // (blend s mixes source pixels s and s + 1).
    uint16_t *columnPick;
    // Per source pixel, once for each of its four bytes: the weight (of 256) of the next pixel in its blend.
    uint8_t *blendWeight;
    // Per picture row: the source row it starts from, and the weight (of 256) of the one below.
    uint16_t *rowSource;
    uint8_t *rowWeight;
    // Two source rows widened to the picture's width, and which rows they hold (-1: none), and the
    // list of one source row and its blends.
    uint32_t *widened[2];
    int widenedRow[2];
    uint32_t *pickList;
};

// Called by the presents when the screen's size changes: the largest picture of the source's shape that fits
// width x height, filling the whole height where the shape allows, else the whole width.
void SharpScaleFit(int sourceWidth, int sourceHeight, int width, int height, int *pictureWidth, int *pictureHeight);

// Called by the present when the picture's size changes: the tables for scaling sourceWidth x sourceHeight
// pixels to width x height, each at least as large as the source and at most 65535. Returns false
// (with nothing held) when memory runs out.
bool SharpScaleSetUp(SharpScale *scale, int sourceWidth, int sourceHeight, int width, int height);

// Called by the present when the tables are done with, and by SharpScaleSetUp before it starts again.
void SharpScaleRelease(SharpScale *scale);

// Called by the present for every frame: the source pixels (0x00RRGGBB, rows sourceStride values apart)
// scaled onto the picture at out, rows outStride values apart.
void SharpScaleFrame(SharpScale *scale, const uint32_t *source, ptrdiff_t sourceStride, uint32_t *out,
                     ptrdiff_t outStride);

#endif
