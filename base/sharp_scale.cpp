// Sharp scaling: nearest neighbour to the next whole factor above the picture, then linear down to it, in
// one pass. Each picture pixel mixes at most two neighbouring source pixels on each axis, so a row is the
// source row's pixels and their blends with the next, picked in a fixed pattern.
#include <stdlib.h>
#include <string.h>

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
    free(scale->columnPick);
    free(scale->blendWeight);
    free(scale->rowSource);
    free(scale->rowWeight);
    free(scale->widened[0]);
    free(scale->widened[1]);
    free(scale->pickList);
    memset(scale, 0, sizeof *scale);
}

bool SharpScaleSetUp(SharpScale *scale, int sourceWidth, int sourceHeight, int width, int height)
{
    SharpScaleRelease(scale);
    if (sourceWidth < 1 || sourceHeight < 1 || width < sourceWidth || height < sourceHeight || width > 65535 ||
        height > 65535)
        return false;
    scale->columnPick = (uint16_t *)malloc((size_t)width * sizeof(uint16_t));
    scale->blendWeight = (uint8_t *)calloc((size_t)sourceWidth, 4);
    scale->rowSource = (uint16_t *)malloc((size_t)height * sizeof(uint16_t));
    scale->rowWeight = (uint8_t *)malloc((size_t)height);
    scale->widened[0] = (uint32_t *)malloc((size_t)width * sizeof(uint32_t));
    scale->widened[1] = (uint32_t *)malloc((size_t)width * sizeof(uint32_t));
    scale->pickList = (uint32_t *)malloc((size_t)sourceWidth * 2 * sizeof(uint32_t));
    if (!scale->columnPick || !scale->blendWeight || !scale->rowSource || !scale->rowWeight ||
        !scale->widened[0] || !scale->widened[1] || !scale->pickList) {
        SharpScaleRelease(scale);
        return false;
    }
    scale->sourceWidth = sourceWidth;
    scale->sourceHeight = sourceHeight;
    scale->width = width;
    scale->height = height;
    scale->widenedRow[0] = scale->widenedRow[1] = -1;
    for (int x = 0; x < width; x++) {
        AxisSample sample = SampleAxis(x, sourceWidth, width);
        if (sample.weight == 0) {
            scale->columnPick[x] = (uint16_t)sample.source;
            continue;
        }
        scale->columnPick[x] = (uint16_t)(sourceWidth + sample.source);
        memset(scale->blendWeight + 4 * sample.source, sample.weight, 4);
    }
    for (int y = 0; y < height; y++) {
        AxisSample sample = SampleAxis(y, sourceHeight, height);
        scale->rowSource[y] = (uint16_t)sample.source;
        scale->rowWeight[y] = (uint8_t)sample.weight;
    }
    return true;
}

// Sixteen bytes, and the same widened to sixteen bits for the products; the compiler maps them onto the
// target's vector registers.
typedef uint8_t Bytes16 __attribute__((vector_size(16)));
typedef uint16_t Words16 __attribute__((vector_size(32)));

static inline Bytes16 LoadBytes(const uint8_t *from)
{
    Bytes16 bytes;
    memcpy(&bytes, from, sizeof bytes);
    return bytes;
}

// Each byte of out: a's and b's mixed, weight / 256 of b's, rounded. Only sixteen-byte vectors cross the
// call: a wider one would be passed differently with and without AVX.
static inline Bytes16 MixBytes(Bytes16 a, Bytes16 b, Bytes16 weight)
{
    Words16 take = __builtin_convertvector(weight, Words16);
    Words16 mixed = __builtin_convertvector(a, Words16) * (256 - take) + __builtin_convertvector(b, Words16) * take;
    return __builtin_convertvector((mixed + 128) >> 8, Bytes16);
}

static inline uint8_t MixByte(uint8_t a, uint8_t b, int weight)
{
    return (uint8_t)((a * (256 - weight) + b * weight + 128) >> 8);
}

// count bytes of a and b mixed, byte i with weight[i] / 256 of b's.
static void BlendBytes(uint8_t *out, const uint8_t *a, const uint8_t *b, const uint8_t *weight, size_t count)
{
    size_t i = 0;
    for (; i + 16 <= count; i += 16) {
        Bytes16 mixed = MixBytes(LoadBytes(a + i), LoadBytes(b + i), LoadBytes(weight + i));
        memcpy(out + i, &mixed, sizeof mixed);
    }
    for (; i < count; i++)
        out[i] = MixByte(a[i], b[i], weight[i]);
}

// The same with one weight for every byte.
static void BlendBytesEvenly(uint8_t *out, const uint8_t *a, const uint8_t *b, int weight, size_t count)
{
    Bytes16 weights = (Bytes16){} + (uint8_t)weight;
    size_t i = 0;
    for (; i + 16 <= count; i += 16) {
        Bytes16 mixed = MixBytes(LoadBytes(a + i), LoadBytes(b + i), weights);
        memcpy(out + i, &mixed, sizeof mixed);
    }
    for (; i < count; i++)
        out[i] = MixByte(a[i], b[i], weight);
}

// Source row y widened to the picture's width, kept while the next rows of the picture still need it.
static const uint32_t *WidenedRow(SharpScale *scale, const uint32_t *source, ptrdiff_t sourceStride, int y)
{
    for (int slot = 0; slot < 2; slot++)
        if (scale->widenedRow[slot] == y)
            return scale->widened[slot];
    // The rows go down the picture: the slot with the higher row may still be wanted.
    int slot = scale->widenedRow[0] < scale->widenedRow[1] ? 0 : 1;
    int width = scale->sourceWidth;
    const uint32_t *row = source + (ptrdiff_t)y * sourceStride;
    uint32_t *list = scale->pickList;
    memcpy(list, row, (size_t)width * sizeof(uint32_t));
    BlendBytes((uint8_t *)(list + width), (const uint8_t *)row, (const uint8_t *)(row + 1), scale->blendWeight,
               (size_t)(width - 1) * 4);
    list[2 * width - 1] = row[width - 1];
    uint32_t *__restrict out = scale->widened[slot];
    const uint16_t *__restrict pick = scale->columnPick;
    const uint32_t *__restrict picked = list;
    int pictureWidth = scale->width;
    int x = 0;
    for (; x + 4 <= pictureWidth; x += 4) {
        out[x] = picked[pick[x]];
        out[x + 1] = picked[pick[x + 1]];
        out[x + 2] = picked[pick[x + 2]];
        out[x + 3] = picked[pick[x + 3]];
    }
    for (; x < pictureWidth; x++)
        out[x] = picked[pick[x]];
    scale->widenedRow[slot] = y;
    return out;
}

void SharpScaleFrame(SharpScale *scale, const uint32_t *source, ptrdiff_t sourceStride, uint32_t *out,
                     ptrdiff_t outStride)
{
    // The rows widened for the last frame are stale.
    scale->widenedRow[0] = scale->widenedRow[1] = -1;
    size_t rowBytes = (size_t)scale->width * sizeof(uint32_t);
    for (int y = 0; y < scale->height; y++) {
        uint32_t *line = out + (ptrdiff_t)y * outStride;
        int sourceRow = scale->rowSource[y];
        const uint32_t *above = WidenedRow(scale, source, sourceStride, sourceRow);
        if (scale->rowWeight[y] == 0) {
            memcpy(line, above, rowBytes);
            continue;
        }
        const uint32_t *below = WidenedRow(scale, source, sourceStride, sourceRow + 1);
        BlendBytesEvenly((uint8_t *)line, (const uint8_t *)above, (const uint8_t *)below, scale->rowWeight[y],
                         rowBytes);
    }
}
