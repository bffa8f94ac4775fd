// Which x86 instruction sets this processor runs, asked of it once.
#include "base/instruction_set.h"

bool ProcessorRuns(InstructionSet set)
{
    // The compiler's check reads the processor's identification and whether the system saves the wide registers.
    static const bool ssse3 = __builtin_cpu_supports("ssse3");
    static const bool avx2 = __builtin_cpu_supports("avx2");
    switch (set) {
    case INSTRUCTIONS_BASELINE:
        return true;
    case INSTRUCTIONS_SSSE3:
        return ssse3;
    case INSTRUCTIONS_AVX2:
        return avx2;
    }
    return false;
}
