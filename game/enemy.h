// What the enemy behaviours and the director share: the entry edge, the left exit, random draws.
#ifndef VEKMORA_GAME_ENEMY_H
#define VEKMORA_GAME_ENEMY_H

#include <stdint.h>

#include "game/game.h"

// Enemies appear at the right edge.
static const int32_t ENTRY_X = 640;
// An enemy whose x is below this after moving is removed.
static const int32_t LEFT_EXIT = -80;

// Called by every creation that draws a random number: a fresh NextRandom() mod n, n > 0.
int32_t RandomBelow(int32_t n);

// Called by the director and the wrapper: a random entry height, 50..459.
int32_t RandomEntryY(void);

// Called by the behaviours after drawing: frees the enemy once it has passed the left exit.
void LeaveAtLeftExit(Actor &enemy);

// Called by the splitter and the wave leader: takes the slot at enemyCursor for a child driven by
// behaviour, or returns null (drawing nothing) when that slot is busy.
Actor *CreateEnemy(Behaviour behaviour);

#endif
