// Whole game frames with the renderer on the screen's DC: a busy mid-game frame, the cost per sprite, the
// worst case the pools allow, and one level-4 frame of a simulator run.
#include <benchmark/benchmark.h>
#include <stdint.h>

#include "applib/frame_step.h"
#include "applib/game_keys.h"
#include "applib/game_snapshot.h"
#include "applib/replay_text.h"
#include "bench/busy_game.h"
#include "game/game.h"

static int32_t AliveCount(const Actor *pool)
{
    int32_t count = 0;
    for (int32_t i = 0; i < POOL_SIZE; i++)
        count += pool[i].alive ? 1 : 0;
    return count;
}

// Runs the frame that snapshot starts, from the same state every time, with keys (GAME_KEY_ bits) held.
static void RunFrameFrom(benchmark::State &state, const GameSnapshot &snapshot, uint8_t keys)
{
    for (auto _ : state) {
        RestoreGame(snapshot);
        RunFrame(keys);
    }
    // Every actor alive at the start draws itself once, whatever the frame then does to it.
    state.counters["sprites/frame"] =
        benchmark::Counter(1 + AliveCount(snapshot.shots) + AliveCount(snapshot.enemies) + 6);
}

// A frame as the main loop runs it, from the busy game on with the space bar held: every measured frame is
// a busy one.
static void BM_BusyFrame(benchmark::State &state)
{
    RestoreGame(BusyGame());
    int64_t sprites = 0;
    for (auto _ : state) {
        RunFrame(GAME_KEY_SPACE);
        sprites += 1 + AliveCount(shots) + AliveCount(enemies) + 6;
    }
    state.counters["sprites/frame"] = benchmark::Counter((double)sprites / (double)state.iterations());
    state.counters["frames/s"] = benchmark::Counter((double)state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BusyFrame);

// Only the player and the heads-up display, for the ratio of a busy frame to a quiet one.
static void BM_HudOnlyFrame(benchmark::State &state)
{
    GameSnapshot quiet = BusyGame();
    for (int32_t i = 0; i < POOL_SIZE; i++) {
        quiet.shots[i].alive = false;
        quiet.enemies[i].alive = false;
    }
    // an odd frame of level 4 never spawns
    quiet.frameCount = 1;
    RunFrameFrom(state, quiet, 0);
}
BENCHMARK(BM_HudOnlyFrame);

// The most the pools draw: all 64 enemy slots alive on the playfield, every kind in turn, with hp that no shot
// exhausts; 19 shots in flight (a shot every 4 frames crossing the field at 8 pixels a frame); the
// heads-up display.
static void BM_WorstCaseFrame(benchmark::State &state)
{
    GameSnapshot worst = BusyGame();
    worst.player = Actor{40, 240, 0, 0, 0, true};
    for (int32_t i = 0; i < POOL_SIZE; i++) {
        worst.enemies[i] = Actor{120 + (i % 8) * 60, 60 + (i / 8) * 50, 300, 60 + (i / 8) * 50, 1000000, true};
        worst.behaviours[i] = SpawnPool[i % SpawnPoolLength()];
        worst.shots[i].alive = false;
    }
    for (int32_t i = 0; i < 19; i++)
        worst.shots[i] = Actor{74 + i * 32, 55 + i * 21, 8, 0, 0, true};
    // an odd frame never spawns, and the pools are full anyway
    worst.frameCount = 10001;
    worst.level = 4;
    RunFrameFrom(state, worst, GAME_KEY_SPACE);
}
BENCHMARK(BM_WorstCaseFrame);

// One frame of level 4 exactly as the simulator reaches it: seed 12345 and the Windows check's touring
// key script (read from the source tree), to its frame 12000.
static void BM_Level4Frame(benchmark::State &state)
{
    static GameSnapshot level4;
    static uint8_t keysThen;
    static bool ready = false;
    if (!ready) {
        Replay keys;
        char error[REPLAY_ERROR_SIZE];
        if (ReadKeysFile(VEKMORA_SWEEP_KEYS, INT64_MAX, &keys, error) != REPLAY_FILE_READ) {
            state.SkipWithError(error);
            return;
        }
        BusyGame();
        // the simulator's start: the game started once, the generator at the seed, frame 0, empty pools
        GameSnapshot start = {};
        start.player = Actor{40, 240, 0, 0, 0, true};
        start.gameStarted = true;
        start.randomState = 12345;
        RestoreGame(start);
        ReplayPlayback playback = {};
        while (frameCount < 12000)
            RunFrame(ReplayKeysAt(&keys, &playback, frameCount));
        keysThen = ReplayKeysAt(&keys, &playback, frameCount);
        FreeReplay(&keys);
        SaveGame(level4);
        ready = true;
    }
    RunFrameFrom(state, level4, keysThen);
    state.counters["level"] = benchmark::Counter(level4.level);
}
BENCHMARK(BM_Level4Frame);

BENCHMARK_MAIN();
