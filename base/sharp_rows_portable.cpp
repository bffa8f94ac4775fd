// The sharp scaler's rows where there are no x86 vector instructions: a pixel at a time.
#include "base/sharp_rows.h"
#include "base/sharp_rows_portable.h"

static const SharpRowPath PATHS[] = {{"vectors", WidenRowVectors, BlendRowsVectors}};

const SharpRowPath *RunnableSharpRowPaths(int *count)
{
    *count = 1;
    return PATHS;
}

const SharpRowPath &FastestSharpRowPath(void)
{
    return PATHS[0];
}
