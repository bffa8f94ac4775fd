// Whole game frames with the renderer on the screen's DC: a busy mid-game frame, and the cost per sprite.
#include <benchmark/benchmark.h>

#include "applib/renderer.h"
#include "game/game.h"
#include "platform/win32.h"
#include "tools/sim/hold_keys.h"

static int32_t AliveCount(const Actor *pool)
{
    int32_t count = 0;
    for (int32_t i = 0; i < POOL_SIZE; i++)
        count += pool[i].alive ? 1 : 0;
    return count;
}

// Brings the game to level 4 with the space bar held once, so every measured frame is a busy one.
static void ReachBusyGame(void)
{
    static bool ready = false;
    if (ready)
        return;
    InitRenderer(nullptr);
    StartGameOnce();
    SeedRandom(7);
    HoldKeys({VK_SPACE});
    while (frameCount < 10500) {
        FillSurface(backBuffer, WHITE);
        RunGameFrame();
    }
    ready = true;
}

// A frame as the main loop runs it: clear to white, then the game frame with its sprites.
static void BM_BusyFrame(benchmark::State &state)
{
    ReachBusyGame();
    int64_t sprites = 0;
    for (auto _ : state) {
        FillSurface(backBuffer, WHITE);
        RunGameFrame();
        sprites += 1 + AliveCount(shots) + AliveCount(enemies) + 6;
    }
    state.counters["sprites/frame"] = benchmark::Counter((double)sprites / (double)state.iterations());
    state.counters["frames/s"] = benchmark::Counter((double)state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BusyFrame);

// Only the player and the heads-up display, for the ratio of a busy frame to a quiet one.
static void BM_HudOnlyFrame(benchmark::State &state)
{
    ReachBusyGame();
    Actor savedShots[POOL_SIZE], savedEnemies[POOL_SIZE];
    for (int32_t i = 0; i < POOL_SIZE; i++) {
        savedShots[i] = shots[i];
        savedEnemies[i] = enemies[i];
        shots[i].alive = false;
        enemies[i].alive = false;
    }
    int32_t savedFrame = frameCount;
    HoldKeys({});
    for (auto _ : state) {
        // an odd frame of level 4 never spawns
        frameCount = 1;
        FillSurface(backBuffer, WHITE);
        RunGameFrame();
    }
    for (int32_t i = 0; i < POOL_SIZE; i++) {
        shots[i] = savedShots[i];
        enemies[i] = savedEnemies[i];
    }
    frameCount = savedFrame;
    HoldKeys({VK_SPACE});
}
BENCHMARK(BM_HudOnlyFrame);

BENCHMARK_MAIN();
