// Row routines for processors without x86 vector instructions: the portable path alone.
#include "applib/pixel_rows.h"
#include "applib/pixel_rows_kernels.h"

static const PixelRowPath PATHS[] = {PORTABLE_PIXEL_ROWS};

const PixelRowPath *PixelRowPaths(int32_t *count)
{
    *count = (int32_t)(sizeof PATHS / sizeof PATHS[0]);
    return PATHS;
}

const PixelRowPath &FastestPixelRowPath(void)
{
    return PATHS[0];
}
