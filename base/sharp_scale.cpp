// Sharp scaling: nearest neighbour to the next whole factor above the picture, then linear down to it, in
// one pass. Each picture pixel mixes at most two neighbouring source pixels on each axis: a source row is
// widened once by the columns' tables, and each picture row is one widened row or a blend of two.
#include <stdlib.h>
#include <string.h>

#include "base/sharp_rows.h"
#include "base/sharp_scale.h"

// Where picture pixel index lands among the source pixels along an axis of source pixels enlarged
// to picture: the first source pixel, and the weight (of 256) of the next one.
struct AxisSample {
    int source;
    int weight;
};

// Linear filtering samples the enlarged line at the picture pixel's centre: at (index + 0.5) * enlarged /
// picture - 0.5 enlarged pixels, in whole units of 1 / (2 * picture) here so no rounding creeps in.
static AxisSample SampleAxis(int index, int source, int picture)
{
    int factor = (picture + source - 1) / source;
    int64_t enlarged = (int64_t)source * factor;
    int64_t position = (2 * (int64_t)index + 1) * enlarged - picture;
    AxisSample sample = {0, 0};
    if (position <= 0)
        return sample;
    int64_t unit = 2 * (int64_t)picture;
    int64_t first = position / unit;
    int weight = (int)(((position % unit) * 256 + picture) / unit);
    sample.source = (int)(first / factor);
    // Both enlarged pixels are copies of one source pixel, or the next lies past the end.
    if (first + 1 >= enlarged || (first + 1) / factor == sample.source)
        return sample;
    if (weight >= 256)
        sample.source++;
    else
        sample.weight = weight;
    return sample;
}

void SharpScaleFit(int sourceWidth, int sourceHeight, int width, int height, int *pictureWidth, int *pictureHeight)
{
    int64_t fitWidth = (int64_t)height * sourceWidth / sourceHeight;
    int64_t fitHeight = height;
    if (fitWidth > width) {
        fitWidth = width;
        fitHeight = (int64_t)width * sourceHeight / sourceWidth;
    }
    *pictureWidth = (int)fitWidth;
    *pictureHeight = (int)fitHeight;
}

void SharpScaleRelease(SharpScale *scale)
{
    free(scale->memory);
    memset(scale, 0, sizeof *scale);
}

// The next table of size bytes from the tables' memory at *next, each at a 64-byte boundary so that a
// vector read never splits a cache line needlessly; with memory null, only counts.
static void *Carve(uint8_t *memory, size_t *next, size_t size)
{
    void *table = memory ? memory + *next : nullptr;
    *next += (size + 63) / 64 * 64;
    return table;
}

// Points the scale's tables into memory (null: only counts) and returns the bytes they take.
static size_t LayOutTables(SharpScale *scale, uint8_t *memory, int sourceWidth, int sourceHeight, int width,
                           int height)
{
    size_t next = 0;
    size_t pairs = (size_t)width / 2;
    scale->columnSource = (uint16_t *)Carve(memory, &next, (size_t)width * sizeof(uint16_t));
    scale->columnWeight = (uint8_t *)Carve(memory, &next, (size_t)width);
    scale->columnPick = (uint16_t *)Carve(memory, &next, (size_t)width * sizeof(uint16_t));
    scale->sourceWeight = (uint8_t *)Carve(memory, &next, (size_t)sourceWidth * 4);
    scale->pickList = (uint32_t *)Carve(memory, &next, (size_t)sourceWidth * 2 * sizeof(uint32_t));
    scale->pairSource = (uint16_t *)Carve(memory, &next, pairs * sizeof(uint16_t));
    scale->pairShuffle = (uint8_t *)Carve(memory, &next, pairs * 16);
    scale->pairWeights = (uint8_t *)Carve(memory, &next, pairs * 16);
    scale->rowSource = (uint16_t *)Carve(memory, &next, (size_t)height * sizeof(uint16_t));
    scale->rowWeight = (uint8_t *)Carve(memory, &next, (size_t)height);
    scale->shownAt = (int32_t *)Carve(memory, &next, (size_t)sourceHeight * sizeof(int32_t));
    scale->room[0] = (uint32_t *)Carve(memory, &next, (size_t)width * sizeof(uint32_t));
    scale->room[1] = (uint32_t *)Carve(memory, &next, (size_t)width * sizeof(uint32_t));
    return next;
}

// The bytes of picture column x for the vector rows, at shuffle (eight: each byte, then the next pixel's)
// taken from the source pixels starting at first, with its weights at weights.
static void SetUpColumnBytes(const SharpScale *scale, int x, int first, uint8_t *shuffle, uint8_t *weights)
{
    int offset = 4 * (scale->columnSource[x] - first);
    int weight = scale->columnWeight[x];
    for (int byte = 0; byte < 4; byte++) {
        shuffle[2 * byte] = (uint8_t)(offset + byte);
        shuffle[2 * byte + 1] = (uint8_t)(weight ? offset + 4 + byte : offset + byte);
        weights[2 * byte] = (uint8_t)(weight ? 256 - weight : 128);
        weights[2 * byte + 1] = (uint8_t)(weight ? weight : 128);
    }
}

// The vector rows' tables, worked out from the columns' own. A pair's sixteen bytes are four source pixels
// from its first column's; the pairs from the first whose pixels would pass the row's end (or that span
// more, which no picture at least as large as its source has) go column by column.
static void SetUpVectorColumns(SharpScale *scale)
{
    int pairs = scale->width / 2;
    scale->vectorPairs = pairs;
    for (int pair = 0; pair < pairs; pair++) {
        int first = scale->columnSource[2 * pair];
        if (first + 4 > scale->sourceWidth || scale->columnSource[2 * pair + 1] - first > 1) {
            scale->vectorPairs = pair;
            break;
        }
        scale->pairSource[pair] = (uint16_t)first;
        for (int column = 0; column < 2; column++)
            SetUpColumnBytes(scale, 2 * pair + column, first, scale->pairShuffle + 16 * pair + 8 * column,
                             scale->pairWeights + 16 * pair + 8 * column);
    }
}

bool SharpScaleSetUp(SharpScale *scale, int sourceWidth, int sourceHeight, int width, int height)
{
    SharpScaleRelease(scale);
    // The portable rows' list of pixels and blends is indexed in 16 bits.
    if (sourceWidth < 1 || sourceHeight < 1 || width < sourceWidth || height < sourceHeight || width > 65535 ||
        height > 65535 || sourceWidth > 32767)
        return false;
    // Room to start the tables at a 64-byte boundary (not every C library has aligned_alloc).
    size_t size = LayOutTables(scale, nullptr, sourceWidth, sourceHeight, width, height) + 63;
    scale->memory = malloc(size);
    if (!scale->memory)
        return false;
    LayOutTables(scale, (uint8_t *)scale->memory + (64 - (uintptr_t)scale->memory % 64) % 64, sourceWidth,
                 sourceHeight, width, height);
    scale->sourceWidth = sourceWidth;
    scale->width = width;
    scale->height = height;
    memset(scale->sourceWeight, 0, (size_t)sourceWidth * 4);
    for (int x = 0; x < width; x++) {
        AxisSample sample = SampleAxis(x, sourceWidth, width);
        scale->columnSource[x] = (uint16_t)sample.source;
        scale->columnWeight[x] = (uint8_t)sample.weight;
        // At most one picture column straddles each border between source pixels.
        scale->columnPick[x] = (uint16_t)(sample.weight ? sourceWidth + sample.source : sample.source);
        if (sample.weight)
            memset(scale->sourceWeight + 4 * sample.source, sample.weight, 4);
    }
    SetUpVectorColumns(scale);
    for (int y = 0; y < sourceHeight; y++)
        scale->shownAt[y] = -1;
    for (int y = 0; y < height; y++) {
        AxisSample sample = SampleAxis(y, sourceHeight, height);
        scale->rowSource[y] = (uint16_t)sample.source;
        scale->rowWeight[y] = (uint8_t)sample.weight;
        if (sample.weight == 0 && scale->shownAt[sample.source] < 0)
            scale->shownAt[sample.source] = y;
    }
    return true;
}

// Source row y widened to the picture's width, for picture row line and those after it. A row the picture
// shows alone is widened where it is shown, once: a later picture row that shows it finds it in place, and
// one that was already written is read back.
static const uint32_t *WidenedRow(SharpScale *scale, const SharpRowPath &path, const uint32_t *source,
                                  ptrdiff_t sourceStride, uint32_t *out, ptrdiff_t outStride, int y, int line)
{
    for (int slot = 0; slot < 2; slot++)
        if (scale->widenedRow[slot] == y)
            return scale->widenedAt[slot];
    // The rows go down the picture: the slot with the higher row may still be wanted.
    int slot = scale->widenedRow[0] < scale->widenedRow[1] ? 0 : 1;
    int shown = scale->shownAt[y];
    uint32_t *at;
    if (shown >= 0)
        at = out + (ptrdiff_t)shown * outStride;
    else
        at = scale->widenedAt[1 - slot] == scale->room[0] ? scale->room[1] : scale->room[0];
    if (shown < 0 || shown >= line)
        path.widen(scale, source + (ptrdiff_t)y * sourceStride, at);
    scale->widenedRow[slot] = y;
    scale->widenedAt[slot] = at;
    return at;
}

bool SharpScaleLineChanged(const SharpScale *scale, const uint8_t *changedRows, int line)
{
    if (!changedRows)
        return true;
    int sourceRow = scale->rowSource[line];
    return changedRows[sourceRow] || (scale->rowWeight[line] && changedRows[sourceRow + 1]);
}

void SharpScaleFrame(SharpScale *scale, const uint32_t *source, ptrdiff_t sourceStride, const uint8_t *changedRows,
                     uint32_t *out, ptrdiff_t outStride)
{
    SharpScaleFrameOn(FastestSharpRowPath(), scale, source, sourceStride, changedRows, out, outStride);
}

// A picture row left alone keeps what an earlier frame drew from the same source rows; a source row it shows
// alone is read back from there by the rows that mix it with a changed one.
void SharpScaleFrameOn(const SharpRowPath &path, SharpScale *scale, const uint32_t *source, ptrdiff_t sourceStride,
                       const uint8_t *changedRows, uint32_t *out, ptrdiff_t outStride)
{
    // The rows widened for the last frame are stale.
    for (int slot = 0; slot < 2; slot++) {
        scale->widenedRow[slot] = -1;
        scale->widenedAt[slot] = nullptr;
    }
    for (int y = 0; y < scale->height; y++) {
        if (!SharpScaleLineChanged(scale, changedRows, y))
            continue;
        uint32_t *line = out + (ptrdiff_t)y * outStride;
        int sourceRow = scale->rowSource[y];
        const uint32_t *above = WidenedRow(scale, path, source, sourceStride, out, outStride, sourceRow, y);
        if (scale->rowWeight[y] == 0) {
            if (above != line)
                memcpy(line, above, (size_t)scale->width * sizeof(uint32_t));
            continue;
        }
        const uint32_t *below = WidenedRow(scale, path, source, sourceStride, out, outStride, sourceRow + 1, y);
        path.blend(line, above, below, scale->rowWeight[y], scale->width);
    }
}
