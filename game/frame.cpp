// The frame driver: one-time start, the player and enemy stages, the game clock, the heads-up display.
#include <stdint.h>
#include <time.h>

#include "applib/applib.h"
#include "game/game.h"

// Heads-up display texts, code page 932.
// "十字キー 移動"
static const char HUD_MOVE[] = "\x8F\x5C\x8E\x9A\x83\x4C\x81\x5B\x20\x88\xDA\x93\xAE";
// "スペースキー ショット発射"
static const char HUD_FIRE[] =
    "\x83\x58\x83\x79\x81\x5B\x83\x58\x83\x4C\x81\x5B\x20\x83\x56\x83\x87\x83\x62\x83\x67\x94\xAD\x8E\xCB";
// "秒"
static const char HUD_SECONDS[] = "\x95\x62";
// "殺"
static const char HUD_KILLS[] = "\x8E\x45";

void StartGameOnce(void)
{
    if (gameStarted)
        return;
    player.x = 40;
    player.y = 240;
    player.alive = true;
    SeedRandom((uint32_t)time(nullptr));
    gameStarted = true;
}

// After 2^31-1 frames (about 414 days) the clock starts again at 0 rather than overflowing; the spawn
// schedule and the weaving phases restart with it, and the level stays where it is.
static void AdvanceFrameCount(void)
{
    frameCount = frameCount == INT32_MAX ? 0 : frameCount + 1;
}

void RunGameFrame(void)
{
    StartGameOnce();

// the player acts on the keys, then the enemies act on the player and the shots
    UpdatePlayer();
    UpdateEnemies();

// advance the game clock
    AdvanceFrameCount();

// heads-up display, over everything else
    DrawSprite(HUD_MOVE, 10, 10);
    DrawSprite(HUD_FIRE, 10, 28);
    DrawNumber(frameCount / 60, 380, 10);
    DrawSprite(HUD_SECONDS, 420, 10);
    DrawNumber(kills, 380, 28);
    DrawSprite(HUD_KILLS, 420, 28);
}
