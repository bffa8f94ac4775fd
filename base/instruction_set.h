// The instruction sets beyond the build's baseline that row routines are written for, and which of them this
// processor runs: the one place the processor is asked, for every family of row routines (the application
// library's fills and keyed copies, the sharp scaler's rows).
#ifndef VEKMORA_BASE_INSTRUCTION_SET_H
#define VEKMORA_BASE_INSTRUCTION_SET_H

enum InstructionSet {
    // What the build targets, which every processor it runs on has: SSE2 on x86 (-msse2 on i686), the
    // compiler's own vectors elsewhere.
    INSTRUCTIONS_BASELINE,
    INSTRUCTIONS_SSSE3,
    INSTRUCTIONS_AVX2,
};

// Called as a row family picks its fastest path, and by the families' tests to skip a path: whether this
// processor runs set. The processor is asked once.
bool ProcessorRuns(InstructionSet set);

// Called by each row family on first use: the first of count paths (fastest first, the last needing only the
// baseline) whose instruction set, in its field needs, this processor runs.
template <typename Path>
const Path &FastestRunnablePath(const Path *paths, int count)
{
    for (int i = 0; i < count - 1; i++)
        if (ProcessorRuns(paths[i].needs))
            return paths[i];
    return paths[count - 1];
}

#endif
