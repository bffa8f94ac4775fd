// Presenting one frame of a game in play through the SDL2 backend: the paint's BitBlt of the back buffer to
// the window, up to the screen, in a window at scales 1 and 2 and in fullscreen (sharply scaled, or at the
// whole factor with --integer-scale). Needs a display: run it in a session of its own,
// scripts/xsession.sh bench/bench_present; the fullscreen figures are for the session's screen size
// (--size 1366x768, 1920x1080). The sharp scaler's own benchmarks (BM_SharpScale*) need none.
#include <benchmark/benchmark.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <vector>

#include "applib/game_snapshot.h"
#include "applib/renderer.h"
#include "applib/window.h"
#include "base/instruction_set.h"
#include "base/program_options.h"
#include "base/sharp_rows.h"
#include "game/game.h"
#include "platform/sdl2/test_controls.h"
#include "platform/win32.h"
#include "tools/sim/hold_keys.h"

namespace {

// Runs the window's messages for about a second: the window manager maps it, or fullscreen settles.
void Settle(void)
{
    MSG event;
    for (int i = 0; i < 50; i++) {
        while (PeekMessageA(&event, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&event);
        Sleep(20);
    }
}

// The window of the running benchmark, opened with these options; the back buffer is made once.
HWND OpenWindow(int argc, const char *const *argv)
{
    static HWND window;
    if (window)
        DestroyWindow(window);
    window = nullptr;
    char message[OPTION_MESSAGE_SIZE];
    if (ReadProgramOptions(argc, argv, getenv, OPTION_LINUX, &programOptions, message, sizeof message) != OPTIONS_RUN)
        return nullptr;
    if (!presentReady) {
        WNDCLASSA windowClass = {};
        windowClass.lpfnWndProc = DefWindowProcA;
        windowClass.lpszClassName = "PresentBench";
        RegisterClassA(&windowClass);
        InitRenderer(nullptr);
    }
    window = CreateWindowExA(0, "PresentBench", "present", WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, 100, 100,
                             WindowOuterWidth(), WindowOuterHeight(), nullptr, nullptr, nullptr, nullptr);
    if (!window)
        return nullptr;
    ShowWindow(window, SW_SHOW);
    Settle();
    return window;
}

// A game in play as a player sees it, the same for every benchmark: from seed 7 with the space bar held, from
// its frame 3000 on.
void StartGameInPlay(void)
{
    static GameSnapshot inPlay;
    static bool ready = false;
    HoldKeys({VK_SPACE});
    if (!ready) {
        StartGameOnce();
        SeedRandom(7);
        while (frameCount < 3000) {
            FillSurface(backBuffer, WHITE);
            RunGameFrame();
        }
        SaveGame(inPlay);
        ready = true;
    }
    RestoreGame(inPlay);
}

// Each present shows the game's next frame, drawn outside the timing as the main loop draws it; so a present
// meets what one frame changes, not the same picture again. With everyRow, the last pixel of every row differs
// from the frame before too: the most a present can have to compare and draw again.
void TimePresent(benchmark::State &state, HWND window, bool everyRow = false)
{
    if (!window) {
        state.SkipWithError("no window: is there a display?");
        return;
    }
    HDC windowDc = GetDC(window);
    StartGameInPlay();
    uint32_t frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        FillSurface(backBuffer, WHITE);
        RunGameFrame();
        for (int y = 0; everyRow && y < 480; y++)
            backBuffer.bits[y * 640 + 639] = frames & 1;
        frames++;
        state.ResumeTiming();
        BitBlt(windowDc, 0, 0, 640, 480, backBuffer.dc, 0, 0, SRCCOPY);
    }
    ReleaseDC(window, windowDc);
    state.SetBytesProcessed(state.iterations() * 640 * 480 * 4);
}

void BM_PresentFrame(benchmark::State &state)
{
    char factor[4];
    snprintf(factor, sizeof factor, "%d", (int)state.range(0));
    const char *argv[] = {"bench_present", "--scale", factor};
    TimePresent(state, OpenWindow(3, argv));
}
BENCHMARK(BM_PresentFrame)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();

// First argument 1: --integer-scale, the largest whole factor that fits; 0: sharply scaled to fill the
// screen. Second argument 1: every row of every frame changes.
void BM_PresentFullscreen(benchmark::State &state)
{
    const char *argv[] = {"bench_present", "--integer-scale"};
    HWND window = OpenWindow(state.range(0) ? 2 : 1, argv);
    if (window) {
        SdlTestKey("F11", true, 0);
        SdlTestKey("F11", false, 0);
        Settle();
        if (!SdlTestIsFullscreen()) {
            state.SkipWithError("the window did not go fullscreen");
            return;
        }
    }
    TimePresent(state, window, state.range(1));
}
BENCHMARK(BM_PresentFullscreen)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Unit(benchmark::kMicrosecond)
    ->MeasureProcessCPUTime();

// The row path of a sharp-scaling benchmark: its place in the list (0: the fastest) from argument 2, or null
// (the benchmark skipped, saying why) where this processor does not run it.
const SharpRowPath *BenchmarkedPath(benchmark::State &state)
{
    int paths;
    const SharpRowPath *path = SharpRowPaths(&paths) + state.range(2);
    if (state.range(2) >= paths) {
        state.SkipWithError("this build has no such path");
        return nullptr;
    }
    if (!ProcessorRuns(path->needs)) {
        state.SkipWithError("this processor does not run the path");
        return nullptr;
    }
    state.SetLabel(path->name);
    return path;
}

// The sharp scaling alone, from the client pixels to the largest 4:3 picture on a screen in memory, with each
// row path of the build: the screen's width and height from the arguments, then the path's place in the list.
void BM_SharpScale(benchmark::State &state)
{
    int screenWidth = (int)state.range(0), height = (int)state.range(1);
    int width = height * 4 / 3;
    const SharpRowPath *path = BenchmarkedPath(state);
    if (!path)
        return;
    static uint32_t source[640 * 480];
    for (int i = 0; i < 640 * 480; i++)
        source[i] = (uint32_t)i * 2654435761u;
    uint32_t *screen = new uint32_t[(size_t)screenWidth * height];
    SharpScale scale = {};
    if (!SharpScaleSetUp(&scale, 640, 480, width, height)) {
        state.SkipWithError("no memory for the tables");
        return;
    }
    for (auto _ : state) {
        SharpScaleFrameOn(*path, &scale, source, 640, nullptr, screen + (screenWidth - width) / 2, screenWidth);
        benchmark::ClobberMemory();
    }
    SharpScaleRelease(&scale);
    delete[] screen;
    state.SetBytesProcessed(state.iterations() * (int64_t)width * height * 4);
}
BENCHMARK(BM_SharpScale)
    ->ArgsProduct({{1366}, {768}, {0, 1, 2}})
    ->ArgsProduct({{1920}, {1080}, {0, 1, 2}})
    ->Unit(benchmark::kMicrosecond);

// The sharp scaling of a game in play as the present does it, onto a screen in memory: each frame's changed
// rows only (the frame drawn and its rows compared outside the timing), with each row path; the arguments
// as BM_SharpScale's.
void BM_SharpScalePlay(benchmark::State &state)
{
    int screenWidth = (int)state.range(0), height = (int)state.range(1);
    int width = height * 4 / 3;
    const SharpRowPath *path = BenchmarkedPath(state);
    if (!path)
        return;
    if (!presentReady)
        InitRenderer(nullptr);
    StartGameInPlay();
    std::vector<uint32_t> shown(640 * 480), screen((size_t)screenWidth * height);
    uint8_t changed[480];
    SharpScale scale = {};
    if (!SharpScaleSetUp(&scale, 640, 480, width, height)) {
        state.SkipWithError("no memory for the tables");
        return;
    }
    int64_t rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        FillSurface(backBuffer, WHITE);
        RunGameFrame();
        // The back buffer is bottom-up: its stored row 479 is the frame's top row.
        for (int y = 0; y < 480; y++) {
            const uint32_t *now = backBuffer.bits + (ptrdiff_t)(479 - y) * 640;
            changed[y] = memcmp(now, &shown[(size_t)y * 640], 640 * sizeof(uint32_t)) != 0;
            memcpy(&shown[(size_t)y * 640], now, 640 * sizeof(uint32_t));
            rows += changed[y];
        }
        state.ResumeTiming();
        SharpScaleFrameOn(*path, &scale, shown.data(), 640, changed, screen.data() + (screenWidth - width) / 2,
                          screenWidth);
        benchmark::ClobberMemory();
    }
    SharpScaleRelease(&scale);
    state.counters["changed_rows"] = benchmark::Counter((double)rows / (double)state.iterations());
}
BENCHMARK(BM_SharpScalePlay)
    ->ArgsProduct({{1366}, {768}, {0, 1, 2}})
    ->ArgsProduct({{1920}, {1080}, {0, 1, 2}})
    ->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
