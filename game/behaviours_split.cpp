// The splitter, which breaks into a climber and a diver near the player, and those two children.
#include "applib/applib.h"
#include "game/enemy.h"

// "(やらないか)～～"
static const char SPLIT_SPRITE[] = "\x28\x82\xE2\x82\xE7\x82\xC8\x82\xA2\x82\xA9\x29\x81\x60\x81\x60";
// "(うほっ)～～"
static const char CLIMB_SPRITE[] = "\x28\x82\xA4\x82\xD9\x82\xC1\x29\x81\x60\x81\x60";
// "(いい男)～～"
static const char DIVE_SPRITE[] = "\x28\x82\xA2\x82\xA2\x92\x6A\x29\x81\x60\x81\x60";

// The splitter breaks up once it is this close to the player's x.
static const int32_t SPLIT_DISTANCE = 150;

// A child at the splitter's x, dy above or below it, with 1..4 hit points drawn only if its slot is free.
static void CreateChild(const Actor &splitter, int32_t dy, Behaviour behaviour)
{
    Actor *child = CreateEnemy(behaviour);
    if (child == nullptr)
        return;
    child->x = splitter.x;
    child->y = splitter.y + dy;
    child->hp = 1 + RandomBelow(4);
}

// Never reaches the left exit: the player's x is at least 0, so it always splits first.
void BehaveSplit(Actor &enemy)
{
    enemy.x -= 5;
    DrawSprite(SPLIT_SPRITE, enemy.x, enemy.y);
    if (enemy.x < player.x + SPLIT_DISTANCE) {
        CreateChild(enemy, -4, BehaveClimb);
        CreateChild(enemy, 4, BehaveDive);
        enemy.alive = false;
    }
    // a shot can still take the last hit point of a splitter that has just split
    HitTestShots(enemy);
}

void BehaveClimb(Actor &enemy)
{
    enemy.x -= 3;
    enemy.y -= 3;
    DrawSprite(CLIMB_SPRITE, enemy.x, enemy.y);
    LeaveAtLeftExit(enemy);
    HitTestShots(enemy);
}

void BehaveDive(Actor &enemy)
{
    enemy.x -= 3;
    enemy.y += 3;
    DrawSprite(DIVE_SPRITE, enemy.x, enemy.y);
    LeaveAtLeftExit(enemy);
    HitTestShots(enemy);
}
