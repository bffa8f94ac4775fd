// Presenting one frame through the SDL2 backend: the paint's BitBlt of the back buffer to the window, up to
// the screen. Needs a display: run it in a session of its own, scripts/xsession.sh bench/bench_present.
#include <benchmark/benchmark.h>
#include <stdio.h>

#include "applib/renderer.h"
#include "applib/window.h"
#include "platform/core/options.h"

namespace {

// The window of the running benchmark, made at the scale it asks for; the back buffer is made once.
HWND OpenWindowAtScale(int scale)
{
    static HWND window;
    if (window)
        DestroyWindow(window);
    window = nullptr;
    char factor[4];
    snprintf(factor, sizeof factor, "%d", scale);
    const char *argv[] = {"bench_present", "--scale", factor};
    char message[256];
    if (CoreReadOptions(3, argv, nullptr, nullptr, message, sizeof message) != OPTIONS_RUN)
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
    // Let the window manager map it before the clock starts.
    MSG event;
    for (int i = 0; i < 50; i++) {
        while (PeekMessageA(&event, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&event);
        Sleep(10);
    }
    return window;
}

void BM_PresentFrame(benchmark::State &state)
{
    HWND window = OpenWindowAtScale((int)state.range(0));
    if (!window) {
        state.SkipWithError("no window: is there a display?");
        return;
    }
    HDC windowDc = GetDC(window);
    FillSurface(backBuffer, WHITE);
    for (auto _ : state)
        BitBlt(windowDc, 0, 0, 640, 480, backBuffer.dc, 0, 0, SRCCOPY);
    ReleaseDC(window, windowDc);
    state.SetBytesProcessed(state.iterations() * 640 * 480 * 4);
}
BENCHMARK(BM_PresentFrame)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
