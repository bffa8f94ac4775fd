// Drawing paths: filling the back buffer, the strip's keyed copy, one sprite, and a frame's 135 sprites.
#include <benchmark/benchmark.h>

#include "applib/applib.h"
#include "applib/renderer.h"

namespace {

void EnsureRenderer()
{
    if (!presentReady)
        InitRenderer(nullptr);
}

void BM_FillBackBuffer(benchmark::State &state)
{
    EnsureRenderer();
    for (auto _ : state) {
        FillSurface(backBuffer, WHITE);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FillBackBuffer);

void BM_BlitStrip(benchmark::State &state)
{
    EnsureRenderer();
    FillSurface(textStrip, KEY_GREEN);
    DrawSprite("\x81\x51\x84\x4C\x81\x9B", 0, 0);
    for (auto _ : state) {
        BlitKeyed(backBuffer, textStrip, 100, 200, KEY_GREEN);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_BlitStrip);

void BM_DrawSprite(benchmark::State &state)
{
    EnsureRenderer();
    for (auto _ : state)
        DrawSprite("\x81\x51\x84\x4C\x81\x9B", 100, 200);
}
BENCHMARK(BM_DrawSprite);

// The busiest frame: the player, 64 shots, 64 enemies and the six heads-up items.
void BM_FrameOf135Sprites(benchmark::State &state)
{
    EnsureRenderer();
    for (auto _ : state) {
        FillSurface(backBuffer, WHITE);
        DrawSprite("\x81\x51\x84\x4C\x81\x9B", 40, 240);
        for (int i = 0; i < 64; i++)
            DrawSprite("\x81\x45", 80 + i * 8, 100 + i * 5);
        for (int i = 0; i < 64; i++)
            DrawSprite("(\x81\x4B\x81\x9B\x81\x4B)", 300 + i * 5, i * 7);
        DrawSprite("MOVE", 10, 10);
        DrawSprite("FIRE", 10, 28);
        DrawNumber(123, 380, 10);
        DrawSprite("s", 420, 10);
        DrawNumber(4567, 380, 28);
        DrawSprite("k", 420, 28);
    }
}
BENCHMARK(BM_FrameOf135Sprites);

}

BENCHMARK_MAIN();
