// What the X server shows of the game's window, frame after frame of play: each frame whole, though a
// present draws and sends only the rows that changed since the last. Run with the program's own options
// (--scale 2, --integer-scale) and "fullscreen" to press F11 first. Needs a display: tests/e2e/present.sh
// runs it in sessions of its own. Exit status 1 if a check fails.
#include <X11/Xlib.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <vector>

#include "applib/renderer.h"
#include "applib/surface.h"
#include "applib/window.h"
#include "base/program_options.h"
#include "base/sharp_scale.h"
#include "game/game.h"
#include "platform/sdl2/test_controls.h"
#include "platform/win32.h"

static int failures;

static void Check(bool ok, const char *what)
{
    printf("%s: %s\n", ok ? "ok" : "FAILED", what);
    failures += ok ? 0 : 1;
}

static void Pump(void)
{
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

// About a second of messages: the window manager maps the window, or fullscreen settles.
static void Settle(void)
{
    for (int i = 0; i < 50; i++) {
        Pump();
        Sleep(20);
    }
}

// The back buffer's frame, top row first (the bitmap is bottom-up).
static std::vector<uint32_t> Frame(void)
{
    std::vector<uint32_t> frame(640 * 480);
    for (int y = 0; y < 480; y++)
        memcpy(&frame[(size_t)y * 640], backBuffer.bits + (ptrdiff_t)(479 - y) * 640, 640 * sizeof(uint32_t));
    return frame;
}

// The whole window as one present of frame draws it, from nothing: the largest whole factor that fits,
// or with sharp the largest 4:3 picture, sharply scaled; centred on black.
static std::vector<uint32_t> WholePicture(const std::vector<uint32_t> &frame, int width, int height, bool sharp)
{
    std::vector<uint32_t> want((size_t)width * height, 0);
    int factor = width / 640 < height / 480 ? width / 640 : height / 480;
    int pictureWidth = 640 * factor, pictureHeight = 480 * factor;
    if (sharp)
        SharpScaleFit(640, 480, width, height, &pictureWidth, &pictureHeight);
    uint32_t *picture = &want[(size_t)(height - pictureHeight) / 2 * width + (width - pictureWidth) / 2];
    if (sharp) {
        SharpScale scale = {};
        if (SharpScaleSetUp(&scale, 640, 480, pictureWidth, pictureHeight))
            SharpScaleFrame(&scale, frame.data(), 640, nullptr, picture, width);
        SharpScaleRelease(&scale);
        // The server keeps no fourth byte.
        for (uint32_t &pixel : want)
            pixel &= 0xFFFFFF;
        return want;
    }
    for (int y = 0; y < pictureHeight; y++)
        for (int x = 0; x < pictureWidth; x++)
            picture[(size_t)y * width + x] = frame[(size_t)(y / factor) * 640 + x / factor] & 0xFFFFFF;
    return want;
}

// Whether the server shows the frame whole; the first pixel that differs is said.
static bool ShowsWhole(const char *what, bool sharp)
{
    int width = 0, height = 0;
    uint32_t *got = SdlTestWindowPixels(&width, &height);
    if (!got) {
        printf("  %s: the window's pixels cannot be read\n", what);
        return false;
    }
    std::vector<uint32_t> want = WholePicture(Frame(), width, height, sharp);
    size_t first = 0;
    while (first < want.size() && got[first] == want[first])
        first++;
    if (first < want.size())
        printf("  %s: pixel (%zu, %zu) of %dx%d is %06x, not %06x\n", what, first % width, first / width, width,
               height, got[first], want[first]);
    free(got);
    return first == want.size();
}

// Another program's window over the game's for a moment, with a colour the frame does not have; the game's
// window is then told to paint what the screen lost.
static bool CoverAndUncover(void)
{
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    XSetWindowAttributes attributes = {};
    attributes.override_redirect = True;
    attributes.background_pixel = 0x123456;
    Window cover = XCreateWindow(display, DefaultRootWindow(display), 0, 0, 4000, 3000, 0, CopyFromParent,
                                 InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes);
    XMapRaised(display, cover);
    XSync(display, False);
    Sleep(100);
    XDestroyWindow(display, cover);
    XSync(display, False);
    XCloseDisplay(display);
    Settle();
    return true;
}

// Shows the back buffer as the main loop does: the paint the invalidation brings.
static void Present(void)
{
    InvalidateRect(mainWindow, nullptr, FALSE);
    Pump();
}

int main(int argc, char **argv)
{
    setvbuf(stdout, nullptr, _IOLBF, 0);
    bool fullscreen = argc > 1 && strcmp(argv[argc - 1], "fullscreen") == 0;
    char message[OPTION_MESSAGE_SIZE];
    if (ReadProgramOptions(argc - (fullscreen ? 1 : 0), argv, getenv, OPTION_LINUX, &programOptions, message,
                           sizeof message) != OPTIONS_RUN) {
        printf("usage: present_check [--scale N] [--integer-scale] [fullscreen]: %s\n", message);
        return 2;
    }
    HWND window = CreateMainWindow(nullptr, SW_SHOWDEFAULT);
    Check(window != nullptr, "the game's window opens");
    if (!window || !InitRenderer(window))
        return 1;
    Settle();
    if (fullscreen) {
        SdlTestKey("F11", true, 0);
        SdlTestKey("F11", false, 0);
        Settle();
        Check(SdlTestIsFullscreen(), "F11 puts the window in fullscreen");
    }
    bool sharp = fullscreen && !programOptions.integerScale;

    // play from a fixed start with the space bar held: a frame changes some rows and leaves the rest
    StartGameOnce();
    SeedRandom(7);
    BYTE keys[256] = {};
    keys[VK_SPACE] = 0x80;
    SetKeyboardState(keys);
    int wrong = -1;
    for (int frame = 0; frame < 400 && wrong < 0; frame++) {
        FillSurface(backBuffer, WHITE);
        RunGameFrame();
        Present();
        if (frame % 4 == 3 && !ShowsWhole("play", sharp))
            wrong = frame;
    }
    char what[160];
    snprintf(what, sizeof what, "400 frames of play each show whole (first wrong: %d)", wrong);
    Check(wrong < 0, what);

    // one row changed at the frame's edges and in its middle, then nothing
    static const int ROWS[] = {0, 479, 240, 1, 478};
    bool edges = true;
    for (int row : ROWS) {
        uint32_t *pixels = backBuffer.bits + (ptrdiff_t)(479 - row) * 640;
        for (int x = 0; x < 640; x++)
            pixels[x] ^= 0x00A5C3E1u;
        Present();
        snprintf(what, sizeof what, "row %d changed", row);
        edges = ShowsWhole(what, sharp) && edges;
    }
    Present();
    edges = ShowsWhole("nothing changed", sharp) && edges;
    Check(edges, "a single row changed at the top, the bottom or the middle shows the frame whole");

    // the screen loses the picture while nothing changes, as when the game is paused
    Check(CoverAndUncover() && ShowsWhole("uncovered", sharp),
          "a window over the game, taken away: the frame is whole");

    // a window the server shows none of has no pixels to read: the check says so and goes on
    ShowWindow(window, SW_MINIMIZE);
    Settle();
    int width = 0, height = 0;
    uint32_t *unseen = SdlTestWindowPixels(&width, &height);
    Check(unseen == nullptr, "a minimised window's pixels cannot be read, and the check goes on");
    free(unseen);

    DestroyWindow(window);
    return failures ? 1 : 0;
}
