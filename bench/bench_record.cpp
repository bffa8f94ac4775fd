// What recording costs a frame: one busy frame run again and again with and without the recorder around
// it (its keys changing every frame, the worst case), the 60th frames (a check and a write) apart, and the
// state hash alone.
#include <benchmark/benchmark.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "applib/frame_step.h"
#include "applib/game_keys.h"
#include "applib/game_snapshot.h"
#include "applib/replay_record.h"
#include "applib/state_hash.h"
#include "bench/busy_game.h"

static double Percentile(std::vector<double> &times, int percent)
{
    if (times.empty())
        return 0;
    std::sort(times.begin(), times.end());
    return times[std::min(times.size() - 1, times.size() * (size_t)percent / 100)];
}

// The same frame again and again, recorded and not in turn so that both see the same machine; the
// recorder's 60th frames (a check and a write) are timed apart.
static void BM_FrameWithAndWithoutRecording(benchmark::State &state)
{
    static char path[] = "/tmp/vekmora-bench-XXXXXX";
    static bool started = false;
    if (!started) {
        int file = mkstemp(path);
        if (file >= 0)
            close(file);
        StartRecording(path);
        unlink(path);
        started = true;
    }
    const GameSnapshot &busy = BusyGame();
    std::vector<double> plain, recorded, checked;
    plain.reserve(1 << 20);
    recorded.reserve(1 << 20);
    checked.reserve(1 << 16);
    int64_t frame = 0;
    // the recorder counts its frames across the calls Google Benchmark makes
    static int64_t recordedFrames = 0;
    for (auto _ : state) {
        bool recording = frame++ % 2 == 1;
        RestoreGame(busy);
        // the ship turns at every recorded frame: a keys line each, a check and a write each 60th
        uint8_t keys = GAME_KEY_SPACE | (recordedFrames % 2 ? GAME_KEY_LEFT : GAME_KEY_RIGHT);
        auto start = std::chrono::steady_clock::now();
        if (recording)
            RecordBeforeFrame(keys);
        RunFrame(keys);
        if (recording)
            RecordAfterFrame();
        auto stop = std::chrono::steady_clock::now();
        double time = std::chrono::duration<double, std::micro>(stop - start).count();
        std::vector<double> &kept = !recording ? plain : recordedFrames++ % 60 == 59 ? checked : recorded;
        if (kept.size() < kept.capacity())
            kept.push_back(time);
    }
    state.counters["plain_median_us"] = Percentile(plain, 50);
    state.counters["plain_p99_us"] = Percentile(plain, 99);
    state.counters["recorded_median_us"] = Percentile(recorded, 50);
    state.counters["recorded_p99_us"] = Percentile(recorded, 99);
    state.counters["check_median_us"] = Percentile(checked, 50);
    state.counters["check_p99_us"] = Percentile(checked, 99);
}
BENCHMARK(BM_FrameWithAndWithoutRecording)->MinTime(3.0);

static void BM_StateHash(benchmark::State &state)
{
    RestoreGame(BusyGame());
    for (auto _ : state)
        benchmark::DoNotOptimize(GameStateHash());
}
BENCHMARK(BM_StateHash);

BENCHMARK_MAIN();
