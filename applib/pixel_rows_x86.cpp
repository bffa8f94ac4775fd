// Row routines for x86 processors: eight pixels a step where the processor has AVX2, else the portable path's
// four (SSE2, the baseline of both builds).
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

static const PixelRowPath PATHS[] = {
    {"avx2", INSTRUCTIONS_AVX2, FillRowAvx2, CopyKeyedRowAvx2},
    PORTABLE_PIXEL_ROWS,
};

const PixelRowPath *PixelRowPaths(int32_t *count)
{
    *count = (int32_t)(sizeof PATHS / sizeof PATHS[0]);
    return PATHS;
}

const PixelRowPath &FastestPixelRowPath(void)
{
    static const PixelRowPath &fastest = FastestRunnablePath(PATHS, (int)(sizeof PATHS / sizeof PATHS[0]));
    return fastest;
}
