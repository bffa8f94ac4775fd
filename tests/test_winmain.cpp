// WinMain on the headless backend with scripted events: the loop's order, pausing, the exits, the release.
#include <gtest/gtest.h>
#include <stdio.h>
#include <string.h>

#include <string>

#include "applib/names.h"
#include "applib/pacer.h"
#include "applib/renderer.h"
#include "applib/window.h"
#include "game/game.h"
#include "platform/headless/headless.h"
#include "test_winmain_child.h"

namespace {

const int64_t TICKS_PER_MS = 10000;
const int64_t YIELD_TICKS = 1000;
// Written over the back buffer once it has been shown: no frame may leave any of it.
const uint32_t MARKER = 0x00123456;

// Starts the program as the Linux main does, on a counter that has been running for an hour.
int StartProgramWith(LPSTR commandLine)
{
    HeadlessSetYieldTicks(YIELD_TICKS);
    HeadlessAdvanceClock(3600 * 1000 * TICKS_PER_MS);
    return WinMain(TestInstance(), nullptr, commandLine, SW_SHOWDEFAULT);
}

int StartProgram(void)
{
    static char commandLine[] = "";
    return StartProgramWith(commandLine);
}

bool PresentedEqualsBackBuffer(void)
{
    int width = 0;
    int height = 0;
    const uint32_t *shown = HeadlessPresentedPixels(&width, &height);
    if (!shown || width != 640 || height != 480 || !backBuffer.bits)
        return false;
    for (int py = 0; py < 480; py++)
        if (memcmp(shown + py * 640, backBuffer.bits + (479 - py) * 640, 640 * sizeof(uint32_t)) != 0)
            return false;
    return true;
}

bool BackBufferHolds(uint32_t colour)
{
    for (int i = 0; i < 640 * 480; i++)
        if (backBuffer.bits[i] == colour)
            return true;
    return false;
}

bool PresentedAllWhite(void)
{
    int width = 0;
    int height = 0;
    const uint32_t *shown = HeadlessPresentedPixels(&width, &height);
    if (!shown || width != 640 || height != 480)
        return false;
    for (int i = 0; i < 640 * 480; i++)
        if (shown[i] != 0xFFFFFF)
            return false;
    return true;
}

// Both surfaces were created and are gone: their stale handles are refused.
bool SurfacesReleased(void)
{
    const Surface *surfaces[2] = {&backBuffer, &textStrip};
    for (const Surface *surface : surfaces) {
        if (!surface->dc || !surface->bitmap)
            return false;
        if (DeleteDC(surface->dc) || DeleteObject(surface->bitmap))
            return false;
    }
    return true;
}

enum { MAX_PASSES = 40 };

// What the pump saw at the start of a pass (before its paint) and after the paint.
struct Pass {
    bool seen;
    bool shownBeforePaintIsBackBuffer;
    bool painted;
    bool shownAfterPaintIsBackBuffer;
    bool markerLeft;
    bool white;
    bool black;
    int64_t clock;
    int64_t yields;
    int waits;
};

struct LoopRun {
    int exitCode;
    int32_t presentReadyAtFirstPump;
    bool firstPaintWhite;
    Pass passes[MAX_PASSES];
    int32_t finalFrame;
    bool released;
};

LoopRun *loopRun;
int32_t seenFrame = -1;
int lastPresentCount;
bool started;

// Calls at the start of a pass see frameCount change; the one after the paint sees a new present.
void RecordPass(int32_t closeAtFrame)
{
    if (!started) {
        started = true;
        loopRun->presentReadyAtFirstPump = presentReady;
        loopRun->firstPaintWhite = PresentedAllWhite();
        // the ship moves every frame, so no two frames look alike
        HeadlessPressKey(VK_RIGHT);
    }
    int presents = HeadlessPresentCount();
    if (frameCount < MAX_PASSES) {
        Pass &pass = loopRun->passes[frameCount];
        if (frameCount != seenFrame) {
            seenFrame = frameCount;
            pass.seen = true;
            pass.shownBeforePaintIsBackBuffer = PresentedEqualsBackBuffer();
            pass.markerLeft = BackBufferHolds(MARKER);
            pass.white = BackBufferHolds(0xFFFFFF);
            pass.black = BackBufferHolds(0x000000);
            pass.clock = HeadlessClock();
            pass.yields = HeadlessYieldCount();
            pass.waits = HeadlessWaitCount();
        } else if (presents != lastPresentCount && !pass.painted) {
            pass.painted = true;
            pass.shownAfterPaintIsBackBuffer = PresentedEqualsBackBuffer();
            FillSurface(backBuffer, MARKER);
        }
    }
    lastPresentCount = presents;
    if (frameCount == closeAtFrame)
        HeadlessRequestClose();
}

const int32_t LOOP_FRAMES = 12;

void LoopHook(void)
{
    RecordPass(LOOP_FRAMES);
}

void RunLoop(LoopRun &out)
{
    loopRun = &out;
    HeadlessSetPumpHook(LoopHook);
    out.exitCode = StartProgram();
    out.finalFrame = frameCount;
    out.released = SurfacesReleased();
}

// Each pass: messages (the paint shows the frame drawn in the previous pass), then fill, invalidate,
// the game's frame and the pacer's wait.
TEST(WinMain, EachPassShowsThePreviousFrameThenDrawsAndPacesTheNext)
{
    static LoopRun run;
    ASSERT_TRUE(RunInChild(RunLoop, run));
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.finalFrame, LOOP_FRAMES);
    EXPECT_TRUE(run.released);

    // the first paint came from UpdateWindow before the renderer: the class background, white
    EXPECT_EQ(run.presentReadyAtFirstPump, 1);
    EXPECT_TRUE(run.firstPaintWhite);

    for (int frame = 1; frame <= LOOP_FRAMES; frame++) {
        SCOPED_TRACE(::testing::Message() << "pass after frame " << frame);
        const Pass &pass = run.passes[frame];
        ASSERT_TRUE(pass.seen);
        EXPECT_FALSE(pass.shownBeforePaintIsBackBuffer) << "a frame was shown before the next pass";
        EXPECT_TRUE(pass.white && pass.black) << "the frame is drawn on white";
        EXPECT_FALSE(pass.markerLeft) << "the back buffer was not filled before the frame";
        if (frame < LOOP_FRAMES) {
            EXPECT_TRUE(pass.painted);
            EXPECT_TRUE(pass.shownAfterPaintIsBackBuffer);
        }
        EXPECT_EQ(pass.waits, 0) << "an active loop never waits for messages";
    }

    // the first frame is not delayed; every later one takes one period, rounded up to a yield
    EXPECT_EQ(run.passes[1].yields - run.passes[0].yields, 1);
    for (int frame = 2; frame <= LOOP_FRAMES; frame++) {
        int64_t interval = run.passes[frame].clock - run.passes[frame - 1].clock;
        EXPECT_GE(interval, 166667) << "frame " << frame;
        EXPECT_LT(interval, 166667 + YIELD_TICKS) << "frame " << frame;
    }
}

struct PauseRun {
    int exitCode;
    int32_t finalFrame;
    int pausedPumps;
    bool frameStill;
    bool clockStill;
    int waitsWhilePaused;
    int32_t activeWhilePaused;
    bool exposeShownLastFrame;
    bool lastFrameDrawn;
    int64_t firstYieldsAfterResume;
};

PauseRun *pauseRun;
const int32_t PAUSE_AT = 4;
const int32_t PAUSED_PUMPS = 12;
const int32_t CLOSE_AT = 8;
int64_t pauseClock;
int64_t pauseYields;
int pauseWaits;
int presentsBeforeExpose;
int64_t resumeYields = -1;

void PauseHook(void)
{
    static bool paused;
    static bool resumed;
    if (!paused && frameCount == PAUSE_AT) {
        paused = true;
        HeadlessSetActive(false);
        pauseWaits = HeadlessWaitCount();
        return;
    }
    if (paused && !resumed) {
        int pump = ++pauseRun->pausedPumps;
        if (pump == 1) {
            pauseClock = HeadlessClock();
            pauseYields = HeadlessYieldCount();
            pauseRun->frameStill = true;
            pauseRun->clockStill = true;
            pauseRun->activeWhilePaused = active;
        }
        pauseRun->frameStill = pauseRun->frameStill && frameCount == PAUSE_AT;
        pauseRun->clockStill = pauseRun->clockStill && HeadlessClock() == pauseClock &&
                               HeadlessYieldCount() == pauseYields;
        if (pump == 4) {
            presentsBeforeExpose = HeadlessPresentCount();
            HeadlessExpose();
        }
        if (pump == 6) {
            pauseRun->exposeShownLastFrame = HeadlessPresentCount() > presentsBeforeExpose && PresentedEqualsBackBuffer();
            pauseRun->lastFrameDrawn = BackBufferHolds(0x000000) && BackBufferHolds(0xFFFFFF);
        }
        if (pump == PAUSED_PUMPS) {
            pauseRun->waitsWhilePaused = HeadlessWaitCount() - pauseWaits;
            // time passes while the game is in the background
            HeadlessAdvanceClock(30 * 1000 * TICKS_PER_MS);
            resumed = true;
            HeadlessSetActive(true);
            resumeYields = HeadlessYieldCount();
        }
        return;
    }
    if (resumed && frameCount == PAUSE_AT + 1 && pauseRun->firstYieldsAfterResume == 0)
        pauseRun->firstYieldsAfterResume = HeadlessYieldCount() - resumeYields;
    if (frameCount == CLOSE_AT)
        HeadlessRequestClose();
}

void RunPause(PauseRun &out)
{
    pauseRun = &out;
    HeadlessSetPumpHook(PauseHook);
    out.exitCode = StartProgram();
    out.finalFrame = frameCount;
}

// Inactive, the loop sleeps in WaitMessage: no frame, no pacing, the game clock stopped; a repaint still
// shows the last complete frame. Active again, frames resume at once.
TEST(WinMain, PausesWhileInactiveAndResumes)
{
    static PauseRun run;
    ASSERT_TRUE(RunInChild(RunPause, run));
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.finalFrame, CLOSE_AT);
    EXPECT_EQ(run.pausedPumps, PAUSED_PUMPS);
    EXPECT_EQ(run.activeWhilePaused, 0);
    EXPECT_TRUE(run.frameStill);
    EXPECT_TRUE(run.clockStill);
    EXPECT_GT(run.waitsWhilePaused, 0);
    EXPECT_TRUE(run.exposeShownLastFrame);
    EXPECT_TRUE(run.lastFrameDrawn);
    EXPECT_EQ(run.firstYieldsAfterResume, 1) << "the first wait after a pause is one yield";
}

struct Exit {
    int exitCode;
    int boxes;
    bool windowOpen;
    bool rendererMade;
    int32_t frames;
    bool restored;
    int raises;
    char boxText[256];
};

void QuitWithSeven(void)
{
    if (frameCount == 3)
        PostQuitMessage(7);
}

void RunUntilQuit(Exit &out)
{
    HeadlessSetPumpHook(QuitWithSeven);
    out.exitCode = StartProgram();
    out.frames = frameCount;
    out.rendererMade = backBuffer.dc != nullptr;
}

struct Pacing {
    int32_t frames;
    int64_t sleeps;
};

// Three frames with the command line given; how many of their waits slept.
template <const char *COMMAND_LINE>
void RunThreeFrames(Pacing &out)
{
    char commandLine[64];
    snprintf(commandLine, sizeof commandLine, "%s", COMMAND_LINE);
    HeadlessSetPumpHook(QuitWithSeven);
    StartProgramWith(commandLine);
    out.frames = frameCount;
    out.sleeps = HeadlessTimerWaitCount();
}

const char NO_OPTIONS[] = "";
const char LOW_POWER[] = "--low-power";
const char LOW_POWER_AMONG_OTHERS[] = "--scale 2\t--low-power  x";
const char LOW_POWER_MISSPELT[] = "--low-powered -low-power";

// The command line chooses the low-power wait, whose waits sleep; the first frame's wait never does.
TEST(WinMain, CommandLineChoosesTheLowPowerWait)
{
    const struct {
        const char *commandLine;
        void (*scenario)(Pacing &);
        int64_t sleeps;
    } cases[] = {
        {NO_OPTIONS, RunThreeFrames<NO_OPTIONS>, 0},
        {LOW_POWER, RunThreeFrames<LOW_POWER>, 2},
        {LOW_POWER_AMONG_OTHERS, RunThreeFrames<LOW_POWER_AMONG_OTHERS>, 2},
        {LOW_POWER_MISSPELT, RunThreeFrames<LOW_POWER_MISSPELT>, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.commandLine);
        Pacing pacing{};
        ASSERT_TRUE(RunInChild(c.scenario, pacing));
        EXPECT_EQ(pacing.frames, 3);
        EXPECT_EQ(pacing.sleeps, c.sleeps);
    }
}

LRESULT CALLBACK OtherProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(window, message, wParam, lParam);
}

void RegisterOther(const char *className)
{
    WNDCLASSA other{};
    other.lpfnWndProc = OtherProcedure;
    other.lpszClassName = className;
    RegisterClassA(&other);
}

void RecordExit(Exit &out, int exitCode)
{
    out.exitCode = exitCode;
    out.boxes = HeadlessMessageBoxCount();
    out.rendererMade = backBuffer.dc != nullptr || textStrip.dc != nullptr;
    out.frames = frameCount;
}

void FailRegistration(Exit &out)
{
    RegisterOther(WINDOW_CLASS);
    RecordExit(out, StartProgram());
    out.windowOpen = HeadlessWindowOpen();
}

void FailCreation(Exit &out)
{
    // Our subset has one top-level window: a window already there makes CreateWindowExA fail.
    RegisterOther("Other");
    CreateWindowExA(0, "Other", "Other", WS_CAPTION, 0, 0, 100, 100, nullptr, nullptr, TestInstance(), nullptr);
    RecordExit(out, StartProgram());
    out.windowOpen = strcmp(HeadlessWindowTitle(), WINDOW_TITLE) == 0;
}

// GDI's records are a fixed pool, as Windows' handle quota: a full pool refuses a DIB section as memory
// running out would.
void NoRoomForSurfaces(Exit &out)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = 1;
    info.bmiHeader.biHeight = 1;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void *bits;
    while (CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0))
        continue;
    // a loop that ran regardless would end here with 7
    HeadlessSetPumpHook(QuitWithSeven);
    testing::internal::CaptureStderr();
    RecordExit(out, StartProgram());
    std::string said = testing::internal::GetCapturedStderr();
    snprintf(out.boxText, sizeof out.boxText, "%s|%s", HeadlessLastMessageBoxText(), said.c_str());
    out.windowOpen = HeadlessWindowOpen();
}

void SecondStart(Exit &out)
{
    RegisterOther(WINDOW_CLASS);
    HWND running = CreateWindowExA(0, WINDOW_CLASS, WINDOW_TITLE, WS_CAPTION, 0, 0, 100, 100, nullptr, nullptr,
                                   TestInstance(), nullptr);
    ShowWindow(running, SW_MINIMIZE);
    int raises = HeadlessRaiseCount();
    RecordExit(out, StartProgram());
    out.restored = !HeadlessWindowMinimised();
    out.raises = HeadlessRaiseCount() - raises;
}

TEST(WinMain, ExitCodeIsTheQuitMessagesCode)
{
    Exit exit{};
    ASSERT_TRUE(RunInChild(RunUntilQuit, exit));
    EXPECT_EQ(exit.exitCode, 7);
    EXPECT_EQ(exit.frames, 3);
    EXPECT_TRUE(exit.rendererMade);
}

// Surfaces that cannot be had end the start with 1 and a message box saying why, before any frame.
TEST(WinMain, SurfacesRefusedAreToldAndEndWithOne)
{
    Exit refused{};
    ASSERT_TRUE(RunInChild(NoRoomForSurfaces, refused));
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.boxes, 1);
    EXPECT_EQ(refused.frames, 0);
    EXPECT_STREQ(refused.boxText,
                 "out of memory: the 640x480 back buffer and the text strip cannot be created|"
                 "test_winmain: out of memory: the 640x480 back buffer and the text strip cannot be created\n");
}

// The early exits all end with 0, without a renderer and without a frame; only a failed registration speaks.
TEST(WinMain, EarlyExits)
{
    Exit registration{};
    ASSERT_TRUE(RunInChild(FailRegistration, registration));
    EXPECT_EQ(registration.exitCode, 0);
    EXPECT_EQ(registration.boxes, 1);
    EXPECT_FALSE(registration.windowOpen);
    EXPECT_FALSE(registration.rendererMade);
    EXPECT_EQ(registration.frames, 0);

    Exit creation{};
    ASSERT_TRUE(RunInChild(FailCreation, creation));
    EXPECT_EQ(creation.exitCode, 0);
    EXPECT_EQ(creation.boxes, 0);
    EXPECT_FALSE(creation.windowOpen);
    EXPECT_FALSE(creation.rendererMade);
    EXPECT_EQ(creation.frames, 0);

    Exit second{};
    ASSERT_TRUE(RunInChild(SecondStart, second));
    EXPECT_EQ(second.exitCode, 0);
    EXPECT_EQ(second.boxes, 0);
    EXPECT_TRUE(second.restored);
    EXPECT_GE(second.raises, 1);
    EXPECT_FALSE(second.rendererMade);
    EXPECT_EQ(second.frames, 0);
}

// --scale on the command line, as the Windows program takes it: the window's client area and its paint
// enlarged, each frame pixel a block; a bad factor is refused with a message box and status 2.
struct ScaledRun {
    int exitCode;
    int boxes;
    bool windowOpened;
    int clientWidth, clientHeight;
    bool blocksAreTheBackBuffer;
};

char scaledCommandLine[32];
// Whether the window's pixels were the back buffer enlarged, looked at during the run.
bool scaledBlocksSeen;

// Every presented pixel is the back buffer's pixel under it, at windowFactor.
bool PresentedIsBackBufferEnlarged(void)
{
    int width = 0, height = 0;
    const uint32_t *shown = HeadlessPresentedPixels(&width, &height);
    if (!shown || width != 640 * windowFactor || height != 480 * windowFactor)
        return false;
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++)
            if (shown[y * width + x] != backBuffer.bits[(479 - y / windowFactor) * 640 + x / windowFactor])
                return false;
    return true;
}

// After two frames: one more paint shows the back buffer as it stands, then the program is told to quit.
void LookAfterTwoFrames(void)
{
    if (frameCount != 2 || scaledBlocksSeen)
        return;
    PresentBackBuffer(mainWindow);
    scaledBlocksSeen = PresentedIsBackBufferEnlarged();
    PostQuitMessage(0);
}

void RunScaled(ScaledRun &out)
{
    HeadlessSetSystemMetric(SM_CXSCREEN, 1920);
    HeadlessSetSystemMetric(SM_CYSCREEN, 1200);
    HeadlessSetPumpHook(LookAfterTwoFrames);
    out.exitCode = WinMain(TestInstance(), nullptr, scaledCommandLine, SW_SHOWDEFAULT);
    out.boxes = HeadlessMessageBoxCount();
    out.windowOpened = mainWindow != nullptr;
    int left = 0, top = 0;
    HeadlessWindowPlacement(&left, &top, &out.clientWidth, &out.clientHeight);
    out.blocksAreTheBackBuffer = scaledBlocksSeen;
}

TEST(WinMain, ScaleOnTheCommandLine)
{
    struct Case {
        const char *commandLine;
        int exitCode;
        int clientWidth, clientHeight;
    } cases[] = {
        {"", 0, 640, 480},
        {"--scale 2", 0, 1280, 960},
        {"  --scale=2 ", 0, 1280, 960},
        {"--scale 1", 0, 640, 480},
        {"--scale 9", 2, 0, 0},
        {"--scale", 2, 0, 0},
        {"--scale 2x", 2, 0, 0},
        {"--scale=0", 2, 0, 0},
        // what follows the option, or a line without it, is the replay's to read
        {"--fullscreen", 0, 640, 480},
        {"--scale 2 --fullscreen", 0, 1280, 960},
    };
    for (const Case &c : cases) {
        strncpy(scaledCommandLine, c.commandLine, sizeof scaledCommandLine - 1);
        ScaledRun run{};
        ASSERT_TRUE(RunInChild(RunScaled, run)) << c.commandLine;
        EXPECT_EQ(run.exitCode, c.exitCode) << c.commandLine;
        if (c.exitCode == 2) {
            EXPECT_EQ(run.boxes, 1) << c.commandLine;
            EXPECT_FALSE(run.windowOpened) << c.commandLine;
            continue;
        }
        EXPECT_EQ(run.clientWidth, c.clientWidth) << c.commandLine;
        EXPECT_EQ(run.clientHeight, c.clientHeight) << c.commandLine;
        EXPECT_TRUE(run.blocksAreTheBackBuffer) << c.commandLine;
    }
}

}
