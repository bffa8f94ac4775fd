// The player's ship and its shots: keys, limits, firing, steering towards one target, drawing.
#include "applib/applib.h"
#include "game/game.h"
#include "platform/win32.h"

// "＿Л○"
static const char PLAYER_SPRITE[] = "\x81\x51\x84\x4C\x81\x9B";
// "・"
static const char SHOT_SPRITE[] = "\x81\x45";

static const int32_t PLAYER_STEP = 4;
static const int32_t SHOT_OFFSET_X = 34;
static const int32_t SHOT_SPEED = 8;
static const int32_t RIGHT_EDGE = 640;
static const int32_t STEER_DIVISOR = 16;

static bool KeyHeld(int virtualKey)
{
    return (GetKeyState(virtualKey) & 0x80) != 0;
}

static void MovePlayer(void)
{
    if (KeyHeld(VK_LEFT))
        player.x -= PLAYER_STEP;
    if (KeyHeld(VK_RIGHT))
        player.x += PLAYER_STEP;
    if (KeyHeld(VK_UP))
        player.y -= PLAYER_STEP;
    if (KeyHeld(VK_DOWN))
        player.y += PLAYER_STEP;

    if (player.x < PLAYER_MIN_X)
        player.x = PLAYER_MIN_X;
    else if (player.x > PLAYER_MAX_X)
        player.x = PLAYER_MAX_X;
    if (player.y < PLAYER_MIN_Y)
        player.y = PLAYER_MIN_Y;
    else if (player.y > PLAYER_MAX_Y)
        player.y = PLAYER_MAX_Y;
}

static void FireShot(void)
{
    if (!KeyHeld(VK_SPACE) || frameCount % 4 != 0)
        return;
    int32_t slot = TakeRingSlot(shots, &shotCursor);
    if (slot < 0)
        return;
    shots[slot].x = player.x + SHOT_OFFSET_X;
    shots[slot].y = player.y;
    // aux: the shot's horizontal speed
    shots[slot].aux = SHOT_SPEED;
}

// The leftmost alive enemy strictly between the player and the right edge, as the last frame left it;
// the lowest slot wins a tie. Null when there is none.
static const Actor *ChooseTarget(void)
{
    const Actor *target = nullptr;
    for (int32_t i = 0; i < POOL_SIZE; i++) {
        const Actor &enemy = enemies[i];
        if (!enemy.alive || enemy.x <= player.x || enemy.x >= RIGHT_EDGE)
            continue;
        if (target == nullptr || enemy.x < target->x)
            target = &enemy;
    }
    return target;
}

// Closes 1/16 of the vertical gap plus one pixel, which never overshoots.
static void SteerShot(Actor &shot, const Actor &target)
{
    shot.y += (target.y - shot.y) / STEER_DIVISOR;
    if (shot.y < target.y)
        shot.y += 1;
    else if (shot.y > target.y)
        shot.y -= 1;
}

static void MoveShots(const Actor *target)
{
    for (int32_t i = 0; i < POOL_SIZE; i++) {
        Actor &shot = shots[i];
        if (!shot.alive)
            continue;
        shot.x += shot.aux;
        if (target != nullptr && shot.x <= target->x && target->alive)
            SteerShot(shot, *target);
        if (shot.x > RIGHT_EDGE)
            shot.alive = false;
    }
}

static void DrawPlayerAndShots(void)
{
    if (player.alive)
        DrawSprite(PLAYER_SPRITE, player.x, player.y);
    for (int32_t i = 0; i < POOL_SIZE; i++) {
        if (shots[i].alive)
            DrawSprite(SHOT_SPRITE, shots[i].x, shots[i].y);
    }
}

void UpdatePlayer(void)
{
    MovePlayer();
    FireShot();
    MoveShots(ChooseTarget());
    DrawPlayerAndShots();
}
