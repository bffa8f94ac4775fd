// The row loops, written once over a vector type: N pixels a step, then one at a time for the ragged end; and
// the portable path, four pixels a step, which every build has.
#ifndef VEKMORA_APPLIB_PIXEL_ROWS_KERNELS_H
#define VEKMORA_APPLIB_PIXEL_ROWS_KERNELS_H

#include <stdint.h>
#include <string.h>

#include "applib/pixel_rows.h"

// Four and eight pixels as one value; the compiler maps them onto whatever vector registers the target has.
typedef uint32_t Pixels4 __attribute__((vector_size(16)));
typedef uint64_t Words2 __attribute__((vector_size(16)));
typedef uint32_t Pixels8 __attribute__((vector_size(32)));

static inline void FillRowPlain(uint32_t *to, int64_t count, uint32_t colour)
{
    for (int64_t i = 0; i < count; i++)
        to[i] = colour;
}

static inline void CopyKeyedRowPlain(uint32_t *to, const uint32_t *from, int64_t count, uint32_t key)
{
    for (int64_t i = 0; i < count; i++)
        if ((from[i] & 0xFFFFFFu) != key)
            to[i] = from[i];
}

// Inlined into each caller, so that a caller compiled for a wider instruction set gets the wide instructions.
template <typename Pixels>
static inline __attribute__((always_inline)) void FillRowVector(uint32_t *to, int64_t count, uint32_t colour)
{
    const int64_t lanes = sizeof(Pixels) / sizeof(uint32_t);
    Pixels block = (Pixels){} + colour;
    int64_t i = 0;
    // Single pixels up to a vector boundary: a store that straddles two cache lines costs two.
    for (; i < count && (uintptr_t)(to + i) % sizeof(Pixels) != 0; i++)
        to[i] = colour;
    // memcpy: a store through a vector pointer into the pixel array would break the aliasing rules. Four
    // stores a step: a loop of one store runs at half speed wherever it happens to straddle a 64-byte line
    // of code, which a change anywhere else in the program can bring about.
    for (; i + 4 * lanes <= count; i += 4 * lanes) {
        memcpy(to + i, &block, sizeof block);
        memcpy(to + i + lanes, &block, sizeof block);
        memcpy(to + i + 2 * lanes, &block, sizeof block);
        memcpy(to + i + 3 * lanes, &block, sizeof block);
    }
    for (; i + lanes <= count; i += lanes)
        memcpy(to + i, &block, sizeof block);
    FillRowPlain(to + i, count - i, colour);
}

// Copies one step of pixels: the lanes whose low 24 bits equal key keep the destination's pixel.
template <typename Pixels>
static inline __attribute__((always_inline)) void CopyKeyedStep(uint32_t *to, const uint32_t *from, uint32_t key)
{
    Pixels source;
    Pixels target;
    // memcpy: rows start at any pixel, so the loads and stores are unaligned.
    memcpy(&source, from, sizeof source);
    memcpy(&target, to, sizeof target);
    // All ones in the lanes to skip, zero in the lanes to copy.
    Pixels keyed = (Pixels)((source & 0xFFFFFFu) == key);
    target = (source & ~keyed) | (target & keyed);
    memcpy(to, &target, sizeof target);
}

// Whether any bit of a step is set, asked through 64-bit lanes: portable, if a few instructions long.
template <typename Pixels, typename Words>
struct AnyBitByWords {
    static inline __attribute__((always_inline)) bool Of(const Pixels &pixels)
    {
        Words folded = (Words)pixels;
        uint64_t any = 0;
        for (size_t word = 0; word < sizeof(Words) / sizeof(uint64_t); word++)
            any |= folded[word];
        return any != 0;
    }
};

// Eight steps at a time are first asked whether any of their pixels differs from key: most of a strip is key,
// and a block that is all key leaves the destination unread and unwritten. AnyBit answers for one step.
template <typename Pixels, typename AnyBit>
static inline __attribute__((always_inline)) void CopyKeyedRowVector(uint32_t *to, const uint32_t *from,
                                                                      int64_t count, uint32_t key)
{
    const int64_t lanes = sizeof(Pixels) / sizeof(uint32_t);
    const int64_t block = 8 * lanes;
    int64_t i = 0;
    // Single pixels up to a vector boundary of the source, whose loads are the most.
    for (; i < count && (uintptr_t)(from + i) % sizeof(Pixels) != 0; i++)
        if ((from[i] & 0xFFFFFFu) != key)
            to[i] = from[i];
    for (; i + block <= count; i += block) {
        Pixels differs = {};
        for (int64_t step = 0; step < block; step += lanes) {
            Pixels source;
            memcpy(&source, from + i + step, sizeof source);
            differs |= source ^ key;
        }
        if (!AnyBit::Of(differs & 0xFFFFFFu))
            continue;
        // Within a block that has some, steps without any are passed over as well.
        for (int64_t step = 0; step < block; step += lanes) {
            Pixels source;
            memcpy(&source, from + i + step, sizeof source);
            Pixels differ = (source ^ key) & 0xFFFFFFu;
            if (!AnyBit::Of(differ))
                continue;
            Pixels target;
            memcpy(&target, to + i + step, sizeof target);
            Pixels keyed = (Pixels)(differ == 0);
            target = (source & ~keyed) | (target & keyed);
            memcpy(to + i + step, &target, sizeof target);
        }
    }
    for (; i + lanes <= count; i += lanes)
        CopyKeyedStep<Pixels>(to + i, from + i, key);
    CopyKeyedRowPlain(to + i, from + i, count - i, key);
}

// The portable path's routines: four pixels a step in the compiler's vectors (SSE2's on x86, NEON's,
// WebAssembly's).
static inline void FillRowVector4(uint32_t *to, int64_t count, uint32_t colour)
{
    FillRowVector<Pixels4>(to, count, colour);
}

static inline void CopyKeyedRowVector4(uint32_t *to, const uint32_t *from, int64_t count, uint32_t key)
{
    CopyKeyedRowVector<Pixels4, AnyBitByWords<Pixels4, Words2>>(to, from, count, key);
}

static constexpr PixelRowPath PORTABLE_PIXEL_ROWS = {"vectors", INSTRUCTIONS_BASELINE, FillRowVector4,
                                                     CopyKeyedRowVector4};

#endif
