// Row routines for filling and keyed copying, one set per instruction set, and the choice among them.
#ifndef VEKMORA_APPLIB_PIXEL_ROWS_H
#define VEKMORA_APPLIB_PIXEL_ROWS_H

#include <stdint.h>

#include "base/instruction_set.h"

// The row routines of one instruction set. Every set writes the same pixels.
struct PixelRowPath {
    const char *name;
    // What the processor must run for these routines.
    InstructionSet needs;
    // Sets count pixels from to on to colour.
    void (*fill)(uint32_t *to, int64_t count, uint32_t colour);
    // Copies each of count pixels of from onto to unless its low 24 bits equal key (given with its top 8 bits clear).
    void (*copyKeyed)(uint32_t *to, const uint32_t *from, int64_t count, uint32_t key);
};

// Called by FillSurface and BlitKeyed: the fastest path this processor runs, chosen on first use.
const PixelRowPath &FastestPixelRowPath(void);

// Called by the surface tests: every path of this build, fastest first, the portable one (needing only the
// baseline) last; their number in *count. ProcessorRuns says which this processor runs.
const PixelRowPath *PixelRowPaths(int32_t *count);

#endif
