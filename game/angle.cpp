// Truncated sine and cosine offsets of n angle steps, computed in double precision.
#include "game/angle.h"

#include <math.h>

#include "game/game.h"

static double StepAngle(int64_t n)
{
    return (double)n * (double)ANGLE_STEP;
}

int32_t SineOffset(int32_t radius, int64_t n)
{
    return (int32_t)((double)radius * sin(StepAngle(n)));
}

int32_t CosineOffset(int32_t radius, int64_t n)
{
    return (int32_t)((double)radius * cos(StepAngle(n)));
}
