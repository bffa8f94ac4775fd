// The sharp scaler's rows a pixel at a time: every processor's fallback, and the ragged ends of the others.
#ifndef VEKMORA_BASE_SHARP_ROWS_PLAIN_H
#define VEKMORA_BASE_SHARP_ROWS_PLAIN_H

#include <stdint.h>

#include "base/sharp_scale.h"

// Each byte of a and b mixed, weight / 256 of b's, rounded: the four bytes spread to 16-bit lanes of one
// word (bytes 0 and 2 in place, 1 and 3 moved up by 24), where no lane's sum reaches the next.
static inline uint32_t MixPixel(uint32_t a, uint32_t b, int weight)
{
    const uint64_t lanes = 0x00FF00FF00FF00FFull;
    uint64_t spreadA = ((uint64_t)a | (uint64_t)a << 24) & lanes;
    uint64_t spreadB = ((uint64_t)b | (uint64_t)b << 24) & lanes;
    uint64_t mixed = ((spreadA * (uint64_t)(256 - weight) + spreadB * (uint64_t)weight + 0x0080008000800080ull) >> 8) &
                     lanes;
    return (uint32_t)(mixed | mixed >> 24);
}

// Picture columns from up to (not including) to of one widened row.
static inline void WidenColumnsPlain(const SharpScale *scale, const uint32_t *row, uint32_t *out, int from, int to)
{
    for (int x = from; x < to; x++) {
        int source = scale->columnSource[x];
        int weight = scale->columnWeight[x];
        out[x] = weight ? MixPixel(row[source], row[source + 1], weight) : row[source];
    }
}

static inline void WidenRowPlain(const SharpScale *scale, const uint32_t *row, uint32_t *out)
{
    WidenColumnsPlain(scale, row, out, 0, scale->width);
}

static inline void BlendRowsPlain(uint32_t *out, const uint32_t *a, const uint32_t *b, int weight, int count)
{
    for (int i = 0; i < count; i++)
        out[i] = MixPixel(a[i], b[i], weight);
}

#endif
