// The sharp scaler's row routines, one set per instruction set, and the choice among them.
#ifndef VEKMORA_BASE_SHARP_ROWS_H
#define VEKMORA_BASE_SHARP_ROWS_H

#include <stddef.h>
#include <stdint.h>

#include "base/instruction_set.h"
#include "base/sharp_scale.h"

// The row routines of one instruction set. Every set writes the same pixels.
struct SharpRowPath {
    const char *name;
    // What the processor must run for these routines.
    InstructionSet needs;
    // One source row widened to the picture's width by the scale's column tables.
    void (*widen)(const SharpScale *scale, const uint32_t *row, uint32_t *out);
    // count pixels of a and b mixed byte by byte, weight (1 to 255) / 256 of b's, rounded.
    void (*blend)(uint32_t *out, const uint32_t *a, const uint32_t *b, int weight, int count);
};

// Called by SharpScaleFrame with the fastest path, by the tests and the benchmark with each: one frame scaled
// with the path's rows.
void SharpScaleFrameOn(const SharpRowPath &path, SharpScale *scale, const uint32_t *source, ptrdiff_t sourceStride,
                       const uint8_t *changedRows, uint32_t *out, ptrdiff_t outStride);

// Called by SharpScaleFrame: the fastest path this processor runs, chosen on first use.
const SharpRowPath &FastestSharpRowPath(void);

// Called by the scaler's tests and the benchmark: every path of this build, fastest first, the portable one
// (needing only the baseline) last; their number in *count. ProcessorRuns says which this processor runs.
const SharpRowPath *SharpRowPaths(int *count);

#endif
