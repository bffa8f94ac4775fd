// The game's random generator: a 32-bit linear congruential generator.
#include "game/game.h"

// Starts at 1 until the game seeds it.
static uint32_t randomState = 1;

void SeedRandom(uint32_t seed)
{
    randomState = seed;
}

int32_t NextRandom(void)
{
    randomState = randomState * 214013u + 2531011u;
    return (int32_t)((randomState >> 16) & 0x7FFF);
}

uint32_t RandomState(void)
{
    return randomState;
}
