// The hit test of one enemy against the player's shots.
#include "game/game.h"

// The box reaches this far right of and below the enemy's corner, borders included, whatever its sprite.
static const int32_t HIT_BOX_WIDTH = 64;
static const int32_t HIT_BOX_HEIGHT = 16;

// Kills stop at the largest int32 instead of overflowing.
static void CountKill(void)
{
    if (kills < INT32_MAX)
        kills += 1;
}

void HitTestShots(Actor &enemy)
{
    for (int32_t i = 0; i < POOL_SIZE; i++) {
        Actor &shot = shots[i];
        if (!shot.alive)
            continue;
        if (shot.x < enemy.x || shot.x > enemy.x + HIT_BOX_WIDTH || shot.y < enemy.y ||
            shot.y > enemy.y + HIT_BOX_HEIGHT)
            continue;
        enemy.hp -= 1;
        shot.alive = false;
        if (enemy.hp <= 0) {
            enemy.alive = false;
            CountKill();
            return;
        }
    }
}
