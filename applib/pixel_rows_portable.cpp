// Row routines for processors without x86 vector instructions: four pixels a step in plain C++ vectors.
#include "applib/pixel_rows.h"
#include "applib/pixel_rows_kernels.h"

static void FillRowVector4(uint32_t *to, int64_t count, uint32_t colour)
{
    FillRowVector<Pixels4>(to, count, colour);
}

static void CopyKeyedRowVector4(uint32_t *to, const uint32_t *from, int64_t count, uint32_t key)
{
    CopyKeyedRowVector<Pixels4, AnyBitByWords<Pixels4, Words2>>(to, from, count, key);
}

static const PixelRowPath PATHS[] = {
    {"vector4", FillRowVector4, CopyKeyedRowVector4},
    {"scalar", FillRowPlain, CopyKeyedRowPlain},
};

const PixelRowPath *RunnablePixelRowPaths(int32_t *count)
{
    *count = (int32_t)(sizeof PATHS / sizeof PATHS[0]);
    return PATHS;
}

const PixelRowPath &FastestPixelRowPath(void)
{
    return PATHS[0];
}
