// The sharp scaler's rows in portable code: sixteen bytes a step in the compiler's vectors (SSE2's, NEON's,
// WebAssembly's), and a pixel at a time only for the ragged ends of every path.
#ifndef VEKMORA_BASE_SHARP_ROWS_PORTABLE_H
#define VEKMORA_BASE_SHARP_ROWS_PORTABLE_H

#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include "base/sharp_rows.h"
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

// Picture columns from up to (not including) to of one widened row, one at a time.
static inline void WidenColumns(const SharpScale *scale, const uint32_t *row, uint32_t *out, int from, int to)
{
    for (int x = from; x < to; x++) {
        int source = scale->columnSource[x];
        int weight = scale->columnWeight[x];
        out[x] = weight ? MixPixel(row[source], row[source + 1], weight) : row[source];
    }
}

// Sixteen bytes, and the same widened to sixteen bits for the products.
typedef uint8_t Bytes16 __attribute__((vector_size(16)));
typedef uint16_t Words16 __attribute__((vector_size(32)));

static inline Bytes16 LoadBytes(const void *from)
{
    Bytes16 bytes;
    memcpy(&bytes, from, sizeof bytes);
    return bytes;
}

// Each byte of a and b mixed, weight / 256 of b's, rounded. Only sixteen-byte vectors cross the call: a wider
// one would be passed differently with and without AVX.
static inline Bytes16 MixBytes(Bytes16 a, Bytes16 b, Bytes16 weight)
{
    Words16 take = __builtin_convertvector(weight, Words16);
    Words16 mixed = __builtin_convertvector(a, Words16) * (256 - take) + __builtin_convertvector(b, Words16) * take;
    return __builtin_convertvector((mixed + 128) >> 8, Bytes16);
}

// A source row's pixels followed by each one's blend with the next (where a picture column takes one), then
// each picture column picked from that list.
static inline void WidenRowVectors(const SharpScale *scale, const uint32_t *row, uint32_t *out)
{
    int width = scale->sourceWidth;
    uint32_t *list = scale->pickList;
    memcpy(list, row, (size_t)width * sizeof(uint32_t));
    const uint8_t *weights = scale->sourceWeight;
    size_t bytes = (size_t)(width - 1) * 4, i = 0;
    for (; i + 16 <= bytes; i += 16) {
        Bytes16 mixed = MixBytes(LoadBytes((const uint8_t *)row + i), LoadBytes((const uint8_t *)row + i + 4),
                                 LoadBytes(weights + i));
        memcpy((uint8_t *)(list + width) + i, &mixed, sizeof mixed);
    }
    for (size_t x = i / 4; x < (size_t)width - 1; x++)
        list[width + x] = MixPixel(row[x], row[x + 1], weights[4 * x]);
    list[2 * width - 1] = row[width - 1];
    const uint16_t *pick = scale->columnPick;
    for (int x = 0; x < scale->width; x++)
        out[x] = list[pick[x]];
}

static inline void BlendRowsVectors(uint32_t *out, const uint32_t *a, const uint32_t *b, int weight, int count)
{
    Bytes16 weights = (Bytes16){} + (uint8_t)weight;
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        Bytes16 mixed = MixBytes(LoadBytes(a + i), LoadBytes(b + i), weights);
        memcpy(out + i, &mixed, sizeof mixed);
    }
    for (; i < count; i++)
        out[i] = MixPixel(a[i], b[i], weight);
}

// The path every build has.
static constexpr SharpRowPath PORTABLE_SHARP_ROWS = {"vectors", INSTRUCTIONS_BASELINE, WidenRowVectors,
                                                     BlendRowsVectors};

#endif
