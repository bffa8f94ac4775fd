// The six enemy kinds that only move: wrapper, jitterer, drifter, chaser, orbiter, approacher.
#include "applib/applib.h"
#include "game/angle.h"
#include "game/enemy.h"

// "⊂(^ω^)⊃"
static const char WRAP_SPRITE[] = "\x81\xBC\x28\x5E\x83\xD6\x5E\x29\x81\xBD";
// "(゜Д゜)"
static const char JITTER_SPRITE[] = "\x28\x81\x4B\x84\x44\x81\x4B\x29";
// "○～～"
static const char DRIFT_SPRITE[] = "\x81\x9B\x81\x60\x81\x60";
// "(・∀・)"
static const char CHASE_SPRITE[] = "\x28\x81\x45\x81\xCD\x81\x45\x29";
// "＠"
static const char ORBIT_SPRITE[] = "\x81\x97";
// "(アッー！)～"
static const char APPROACH_SPRITE[] = "\x28\x83\x41\x83\x62\x81\x5B\x81\x49\x29\x81\x60";

static const int32_t ORBIT_RADIUS = 64;
// The approacher aims at the point this far right of the player.
static const int32_t APPROACH_LEAD = 64;

// Never leaves: past the left exit it comes back at the right edge at a new height, keeping its hp.
void BehaveWrap(Actor &enemy)
{
    enemy.x -= 7;
    DrawSprite(WRAP_SPRITE, enemy.x, enemy.y);
    if (enemy.x < LEFT_EXIT) {
        enemy.x = ENTRY_X;
        enemy.y = RandomEntryY();
    }
    HitTestShots(enemy);
}

// A vertical jolt of -7..7 pixels every frame, not kept inside the playfield.
void BehaveJitter(Actor &enemy)
{
    enemy.x -= 4;
    enemy.y += RandomBelow(15) - 7;
    DrawSprite(JITTER_SPRITE, enemy.x, enemy.y);
    LeaveAtLeftExit(enemy);
    HitTestShots(enemy);
}

// Shots pass through it: no hit test.
void BehaveDrift(Actor &enemy)
{
    enemy.x -= 1;
    DrawSprite(DRIFT_SPRITE, enemy.x, enemy.y);
    LeaveAtLeftExit(enemy);
}

// Closes 1/16 of its vertical distance to the player, so it stops closing under 16 pixels.
void BehaveChase(Actor &enemy)
{
    enemy.x -= 4;
    enemy.y += (player.y - enemy.y) / 16;
    DrawSprite(CHASE_SPRITE, enemy.x, enemy.y);
    LeaveAtLeftExit(enemy);
    HitTestShots(enemy);
}

// Circles the centre (aux, baseY), which moves left; every orbiter turns in step with frameCount. The
// director starts aux at the entry x.
void BehaveOrbit(Actor &enemy)
{
    enemy.aux -= 2;
    enemy.x = enemy.aux + SineOffset(ORBIT_RADIUS, frameCount);
    enemy.y = enemy.baseY + CosineOffset(ORBIT_RADIUS, frameCount);
    DrawSprite(ORBIT_SPRITE, enemy.x, enemy.y);
    LeaveAtLeftExit(enemy);
    HitTestShots(enemy);
}

// Rushes 1/8 of the way to the point just right of the player per frame; at or past it, drifts left.
void BehaveApproach(Actor &enemy)
{
    int32_t aimX = player.x + APPROACH_LEAD;
    if (aimX < enemy.x) {
        enemy.x += (aimX - enemy.x) / 8;
        enemy.y += (player.y - enemy.y) / 8;
    } else {
        enemy.x -= 1;
    }
    DrawSprite(APPROACH_SPRITE, enemy.x, enemy.y);
    LeaveAtLeftExit(enemy);
    HitTestShots(enemy);
}
