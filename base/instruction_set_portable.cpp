// Processors without x86 vector instructions run the build's baseline only.
#include "base/instruction_set.h"

bool ProcessorRuns(InstructionSet set)
{
    return set == INSTRUCTIONS_BASELINE;
}
