// The sharp scaler's rows where there are no x86 vector instructions: the portable path alone, sixteen bytes a
// step in the compiler's vectors.
#include "base/sharp_rows.h"
#include "base/sharp_rows_portable.h"

static const SharpRowPath PATHS[] = {PORTABLE_SHARP_ROWS};

const SharpRowPath *SharpRowPaths(int *count)
{
    *count = 1;
    return PATHS;
}

const SharpRowPath &FastestSharpRowPath(void)
{
    return PATHS[0];
}
