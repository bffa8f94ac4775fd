// Drawing paths: filling the back buffer, the strip's keyed copy (whole and clipped), one sprite, and a
// frame's 135 sprites. Bytes per second count the pixels written by a fill and those key-tested by a copy.
#include <benchmark/benchmark.h>

#include "applib/applib.h"
#include "applib/renderer.h"

namespace {

void EnsureRenderer()
{
    if (!presentReady)
        InitRenderer(nullptr);
}

// The player's ship, and the longest text the game draws (the firing help of the heads-up display).
const char PLAYER_TEXT[] = "\x81\x51\x84\x4C\x81\x9B";
const char LONGEST_TEXT[] =
    "\x83\x58\x83\x79\x81\x5B\x83\x58\x83\x4C\x81\x5B\x20\x83\x56\x83\x87\x83\x62\x83\x67\x94\xAD\x8E\xCB";

void BM_FillBackBuffer(benchmark::State &state)
{
    EnsureRenderer();
    for (auto _ : state) {
        FillSurface(backBuffer, WHITE);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * 640 * 480 * 4);
}
BENCHMARK(BM_FillBackBuffer);

// The strip's fill alone, as every sprite does it before its text.
void BM_FillStrip(benchmark::State &state)
{
    EnsureRenderer();
    for (auto _ : state) {
        FillSurface(textStrip, KEY_GREEN);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * 640 * 16 * 4);
}
BENCHMARK(BM_FillStrip);

// Arguments: x, y, and the strip columns and rows that fall on the back buffer there.
void BM_BlitStrip(benchmark::State &state)
{
    EnsureRenderer();
    FillSurface(textStrip, KEY_GREEN);
    DrawSprite(PLAYER_TEXT, 0, 0);
    int32_t x = (int32_t)state.range(0);
    int32_t y = (int32_t)state.range(1);
    for (auto _ : state) {
        BlitKeyed(backBuffer, textStrip, x, y, KEY_GREEN);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * state.range(2) * state.range(3) * 4);
}
BENCHMARK(BM_BlitStrip)->ArgNames({"x", "y", "columns", "rows"})
    ->Args({100, 200, 540, 16})
    ->Args({-100, 200, 540, 16})
    ->Args({0, 470, 640, 10});

void BM_DrawSprite(benchmark::State &state, const char *text)
{
    EnsureRenderer();
    for (auto _ : state)
        DrawSprite(text, 100, 200);
}
BENCHMARK_CAPTURE(BM_DrawSprite, player, PLAYER_TEXT);
BENCHMARK_CAPTURE(BM_DrawSprite, longest_text, LONGEST_TEXT);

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
