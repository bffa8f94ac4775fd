// The game state and the ring allocation that every creation of a shot or an enemy goes through.
#include "game/game.h"

Actor player;
Actor shots[POOL_SIZE];
int32_t shotCursor;
Actor enemies[POOL_SIZE];
Behaviour behaviours[POOL_SIZE];
int32_t enemyCursor;
int32_t frameCount;
int32_t level;
int32_t kills;
bool gameStarted;

int32_t TakeRingSlot(Actor *pool, int32_t *cursor)
{
    int32_t index = *cursor;
    if (pool[index].alive)
        return -1;
    pool[index].alive = true;
    *cursor = (index + 1) % POOL_SIZE;
    return index;
}
