// Row routines for x86 processors: eight pixels a step where the processor has AVX2, else four (SSE2).
#include "applib/pixel_rows.h"
#include "applib/pixel_rows_kernels.h"

typedef long long Quads4 __attribute__((vector_size(32)));

// Whether any bit of eight pixels is set, in one vptest instead of the portable fold. By reference: a
// 256-bit value passed between functions compiled for different instruction sets would change the ABI.
struct AnyBitAvx2 {
    __attribute__((target("avx2"))) static inline bool Of(const Pixels8 &pixels)
    {
        return !__builtin_ia32_ptestz256((Quads4)pixels, (Quads4)pixels);
    }
};

__attribute__((target("avx2"))) static void FillRowAvx2(uint32_t *to, int64_t count, uint32_t colour)
{
    FillRowVector<Pixels8>(to, count, colour);
}

__attribute__((target("avx2"))) static void CopyKeyedRowAvx2(uint32_t *to, const uint32_t *from, int64_t count,
                                                              uint32_t key)
{
    CopyKeyedRowVector<Pixels8, AnyBitAvx2>(to, from, count, key);
}

// SSE2 is the baseline of both builds (-msse2 on i686), so the four-pixel step needs no check.
static void FillRowSse2(uint32_t *to, int64_t count, uint32_t colour)
{
    FillRowVector<Pixels4>(to, count, colour);
}

static void CopyKeyedRowSse2(uint32_t *to, const uint32_t *from, int64_t count, uint32_t key)
{
    CopyKeyedRowVector<Pixels4, AnyBitByWords<Pixels4, Words2>>(to, from, count, key);
}

static const PixelRowPath PATHS[] = {
    {"avx2", FillRowAvx2, CopyKeyedRowAvx2},
    {"sse2", FillRowSse2, CopyKeyedRowSse2},
    {"scalar", FillRowPlain, CopyKeyedRowPlain},
};

const PixelRowPath *RunnablePixelRowPaths(int32_t *count)
{
    static const bool hasAvx2 = __builtin_cpu_supports("avx2");
    int32_t first = hasAvx2 ? 0 : 1;
    *count = (int32_t)(sizeof PATHS / sizeof PATHS[0]) - first;
    return PATHS + first;
}

const PixelRowPath &FastestPixelRowPath(void)
{
    int32_t count;
    return RunnablePixelRowPaths(&count)[0];
}
