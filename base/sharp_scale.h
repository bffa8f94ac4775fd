// Sharp scaling of the client pixels to a picture that is no whole multiple of them: each pixel enlarged by
// nearest neighbour to the next whole factor above the picture's size, then filtered linearly down to it.
#ifndef VEKMORA_BASE_SHARP_SCALE_H
#define VEKMORA_BASE_SHARP_SCALE_H

#include <stddef.h>
#include <stdint.h>

// The tables of one source size and picture size, worked out once by SharpScaleSetUp.
struct SharpScale {
    int sourceWidth;
    int width, height;
    // Per picture column: the source pixel it starts from, and the weight (of 256) of the next one.
    uint16_t *columnSource;
    uint8_t *columnWeight;
    // The same for the portable rows: per column, its place in the list of a source row's pixels followed
    // by their blends with the next (pickList's room); per source pixel, once for each of its four bytes, the
    // weight of the next in its blend.
    uint16_t *columnPick;
    uint8_t *sourceWeight;
    uint32_t *pickList;
    // The same for the vector rows, per pair of picture columns: the source pixel their sixteen bytes are
    // read from, which of those bytes each output byte mixes (sixteen: each output byte's own and the next
    // pixel's, side by side) and with what weights (sixteen: 256 - weight and weight, or 128 and 128 where
    // the column takes one pixel alone). The first vectorPairs pairs read inside the row; the rest go
    // column by column.
    uint16_t *pairSource;
    uint8_t *pairShuffle;
    uint8_t *pairWeights;
    int vectorPairs;
    // Per picture row: the source row it starts from, and the weight (of 256) of the one below.
    uint16_t *rowSource;
    uint8_t *rowWeight;
    // Per source row: the first picture row that shows it alone (-1: none), where it is widened.
    int32_t *shownAt;
    // The last two source rows widened (-1: none) and where they are: a picture row, or one of the two
    // rows of room for those no picture row shows alone.
    int widenedRow[2];
    const uint32_t *widenedAt[2];
    uint32_t *room[2];
    // The one allocation all the tables above lie in.
    void *memory;
};

// Called by the presents when the screen's size changes: the largest picture of the source's shape that fits
// width x height, filling the whole height where the shape allows, else the whole width.
void SharpScaleFit(int sourceWidth, int sourceHeight, int width, int height, int *pictureWidth, int *pictureHeight);

// Called by the presents when the picture's size changes: the tables for scaling sourceWidth x
// sourceHeight pixels to width x height, each at least as large as the source and at most 65535 (the
// source at most 32767 wide). Returns false (with nothing held) for other sizes or when memory runs out.
bool SharpScaleSetUp(SharpScale *scale, int sourceWidth, int sourceHeight, int width, int height);

// Called by the presents when the tables are done with, and by SharpScaleSetUp before it starts again.
void SharpScaleRelease(SharpScale *scale);

// Called by the presents for every frame: the source pixels (rows sourceStride values apart) scaled onto
// the picture at out, rows outStride values apart. Each of a pixel's four bytes is filtered on its own. With
// changedRows (a flag per source row) only the picture rows that show a flagged row are drawn: the rest must
// hold what an earlier call drew from the same pixels; null draws every row.
void SharpScaleFrame(SharpScale *scale, const uint32_t *source, ptrdiff_t sourceStride, const uint8_t *changedRows,
                     uint32_t *out, ptrdiff_t outStride);

// Called by the presents for the parts of the screen to show again: whether picture row line shows a source
// row flagged in changedRows (null: every row is).
bool SharpScaleLineChanged(const SharpScale *scale, const uint8_t *changedRows, int line);

#endif
