// Offsets of weaving and orbiting enemies: radius times the sine or cosine of n angle steps, truncated.
#ifndef VEKMORA_GAME_ANGLE_H
#define VEKMORA_GAME_ANGLE_H

#include <stdint.h>

// Called by the orbiter and the wave kinds. n is a frame-based count; int64 so that aux + frameCount
// cannot overflow near the counter's end.
int32_t SineOffset(int32_t radius, int64_t n);
int32_t CosineOffset(int32_t radius, int64_t n);

#endif
