// WinMain on the headless backend with scripted events: the loop's order, pausing, the exits, the release.
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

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

// Starts the program as the Linux main does, on a counter that has been running for an hour, with the
// arguments given (up to a null) and of the environment's options VEKMORA_LOW_POWER only, when given.
int StartProgramWith(const char *const *arguments, int count, const char *lowPowerVariable = nullptr)
{
    unsetenv("VEKMORA_SCALE");
    unsetenv("VEKMORA_INTEGER_SCALE");
    if (lowPowerVariable)
        setenv("VEKMORA_LOW_POWER", lowPowerVariable, 1);
    else
        unsetenv("VEKMORA_LOW_POWER");
    HeadlessSetYieldTicks(YIELD_TICKS);
    HeadlessAdvanceClock(3600 * 1000 * TICKS_PER_MS);
    return StartWinMain(arguments, count);
}

int StartProgram(void)
{
    return StartProgramWith(nullptr, 0);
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
    // A window of the game's title is open at the end (for a second start, the running one).
    bool gameWindowOpen;
    bool rendererMade;
    int32_t frames;
    // The running game's window restored and raised.
    bool broughtForward;
    char boxText[256];
    // Standard error, then standard output.
    char said[2048];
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

// The arguments and VEKMORA_LOW_POWER of the pacing case the next child runs.
struct PacingCase {
    const char *arguments[4];
    const char *variable;
    int64_t sleeps;
};
const PacingCase *pacingCase;

// Three frames; how many of their waits slept.
void RunThreeFrames(Pacing &out)
{
    HeadlessSetPumpHook(QuitWithSeven);
    StartProgramWith(pacingCase->arguments, 4, pacingCase->variable);
    out.frames = frameCount;
    out.sleeps = HeadlessTimerWaitCount();
}

// The options choose the low-power wait, whose waits sleep, wherever it stands among them, or its
// variable does; the first frame's wait never sleeps.
TEST(WinMain, OptionsChooseTheLowPowerWait)
{
    static const PacingCase cases[] = {
        {{}, nullptr, 0},
        {{"--low-power"}, nullptr, 2},
        {{"--scale", "2", "--low-power"}, nullptr, 2},
        {{"--low-power", "--integer-scale"}, nullptr, 2},
        {{}, "1", 2},
        {{}, "0", 0},
        {{"--low-power"}, "0", 2},
    };
    for (const PacingCase &c : cases) {
        SCOPED_TRACE(std::string(c.arguments[0] ? c.arguments[0] : "-") + " " + (c.arguments[1] ? c.arguments[1] : "") +
                     " / VEKMORA_LOW_POWER " + (c.variable ? c.variable : "unset"));
        pacingCase = &c;
        Pacing pacing{};
        ASSERT_TRUE(RunInChild(RunThreeFrames, pacing));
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

// The early exit the next child runs.
struct EarlyExitCase {
    const char *what;
    void (*scenario)(Exit &);
    const char *arguments[4];
    int exitCode;
    int boxes;
    bool gameWindowOpen;
    bool broughtForward;
    // How what it said begins; "" for nothing said.
    const char *says;
};
const EarlyExitCase *exitCase;

// Starts the program with the case's arguments and records how it ended and what it said.
void StartAndRecord(Exit &out)
{
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    out.exitCode = exitCase ? StartProgramWith(exitCase->arguments, 4) : StartProgram();
    std::string said = testing::internal::GetCapturedStderr();
    said += testing::internal::GetCapturedStdout();
    snprintf(out.said, sizeof out.said, "%s", said.c_str());
    out.boxes = HeadlessMessageBoxCount();
    out.rendererMade = backBuffer.dc != nullptr || textStrip.dc != nullptr;
    out.frames = frameCount;
    out.gameWindowOpen = HeadlessWindowOpen() && strcmp(HeadlessWindowTitle(), WINDOW_TITLE) == 0;
}

void FailRegistration(Exit &out)
{
    RegisterOther(WINDOW_CLASS);
    StartAndRecord(out);
}

void FailCreation(Exit &out)
{
    // Our subset has one top-level window: a window already there makes CreateWindowExA fail.
    RegisterOther("Other");
    CreateWindowExA(0, "Other", "Other", WS_CAPTION, 0, 0, 100, 100, nullptr, nullptr, TestInstance(), nullptr);
    StartAndRecord(out);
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
    StartAndRecord(out);
    std::string told = std::string(HeadlessLastMessageBoxText()) + "|" + out.said;
    snprintf(out.boxText, sizeof out.boxText, "%s", told.c_str());
}

void SecondStart(Exit &out)
{
    RegisterOther(WINDOW_CLASS);
    HWND running = CreateWindowExA(0, WINDOW_CLASS, WINDOW_TITLE, WS_CAPTION, 0, 0, 100, 100, nullptr, nullptr,
                                   TestInstance(), nullptr);
    ShowWindow(running, SW_MINIMIZE);
    int raises = HeadlessRaiseCount();
    StartAndRecord(out);
    out.broughtForward = !HeadlessWindowMinimised() && HeadlessRaiseCount() > raises;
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
    exitCase = nullptr;
    ASSERT_TRUE(RunInChild(NoRoomForSurfaces, refused));
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.boxes, 1);
    EXPECT_EQ(refused.frames, 0);
    EXPECT_STREQ(refused.boxText,
                 "out of memory: the 640x480 back buffer and the text strip cannot be created|"
                 "test_winmain: out of memory: the 640x480 back buffer and the text strip cannot be created\n");
}

// --record takes the next argument whole, spaces and all, with other options after it.
struct RecordedRun {
    int exitCode;
    int32_t frames;
    int64_t sleeps;
    char header[32];
};

char recordFolder[64];

void RecordIntoANameWithSpaces(RecordedRun &out)
{
    std::string path = std::string(recordFolder) + "/a b.replay";
    HeadlessSetPumpHook(QuitWithSeven);
    const char *arguments[] = {"--record", path.c_str(), "--low-power"};
    out.exitCode = StartProgramWith(arguments, 3);
    out.frames = frameCount;
    out.sleeps = HeadlessTimerWaitCount();
    FILE *file = fopen(path.c_str(), "rb");
    if (file) {
        size_t got = fread(out.header, 1, sizeof out.header - 1, file);
        out.header[got] = '\0';
        fclose(file);
    }
}

TEST(WinMain, RecordsIntoANameWithSpacesWithOptionsAfterIt)
{
    snprintf(recordFolder, sizeof recordFolder, "/tmp/vekmora-winmain-XXXXXX");
    ASSERT_NE(mkdtemp(recordFolder), nullptr);
    RecordedRun run{};
    ASSERT_TRUE(RunInChild(RecordIntoANameWithSpaces, run));
    EXPECT_EQ(run.exitCode, 7);
    EXPECT_EQ(run.frames, 3);
    EXPECT_EQ(run.sleeps, 2) << "the low-power wait after the file's name";
    EXPECT_EQ(std::string(run.header).substr(0, 17), "vekmora replay 1\n");
    std::string made = std::string(recordFolder) + "/a b.replay";
    EXPECT_EQ(unlink(made.c_str()), 0);
    EXPECT_EQ(rmdir(recordFolder), 0) << "nothing else was made";
}

// Starts that end before any frame, without a renderer: a window the system refuses, a game already running,
// and the options: the usage asked for, a bad option (wherever it stands), a replay that cannot be read.
TEST(WinMain, EarlyExits)
{
    std::string longName = "/" + std::string(4107, 'r');
    // controls files for --check-controls
    char folder[] = "/tmp/vekmora-controls-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    std::string good = std::string(folder) + "/good.conf", bad = std::string(folder) + "/bad.conf";
    FILE *file = fopen(good.c_str(), "w");
    ASSERT_NE(file, nullptr);
    fputs("fire = J\nright = D\nfire-toggle = yes\n", file);
    fclose(file);
    file = fopen(bad.c_str(), "w");
    ASSERT_NE(file, nullptr);
    fputs("fire = J\nup = Foo\n", file);
    fclose(file);
    std::string goodShown = "The controls of " + good +
                            ":\nleft = Left pad:dpad-left pad:left-stick-left\n"
                            "right = D pad:dpad-right pad:left-stick-right\nup = Up pad:dpad-up pad:left-stick-up\n"
                            "down = Down pad:dpad-down pad:left-stick-down\nfire = J pad:a pad:right-trigger\n"
                            "fire-toggle = yes\n";
    std::string badShown = "vekmora: " + bad + ": line 2: unknown key \"Foo\"; the line is left out\nThe controls of " +
                           bad + ":\nleft = Left ";
    const EarlyExitCase cases[] = {
        // only a failed registration speaks, in a message box
        {"registration refused", FailRegistration, {}, 0, 1, false, false, nullptr},
        {"creation refused", FailCreation, {}, 0, 0, false, false, ""},
        {"a game running", SecondStart, {}, 0, 0, true, true, ""},
        {"--help", StartAndRecord, {"--help"}, 0, 0, false, false,
         "usage: vekmora [--scale N] [--integer-scale] [--low-power] [--low-latency] [--record FILE | --no-record | --replay FILE | "
         "REPLAY] [--controls FILE] [--check-controls]\n  --scale N "},
        {"-h after an option", StartAndRecord, {"--low-power", "-h"}, 0, 0, false, false, "usage: vekmora "},
        {"an unknown argument", StartAndRecord, {"--fullscreen"}, 2, 0, false, false,
         "vekmora: unknown argument \"--fullscreen\" (usage: vekmora [--scale N] "},
        {"an unknown argument after good ones", StartAndRecord, {"--scale", "2", "--low-power", "--fullscreen"}, 2, 0,
         false, false, "vekmora: unknown argument \"--fullscreen\""},
        {"a factor too large after another option", StartAndRecord, {"--low-power", "--scale", "9"}, 2, 0, false,
         false, "vekmora: --scale wants a whole number from 1 to 8, not \"9\"\n"},
        {"--scale without a value", StartAndRecord, {"--scale"}, 2, 0, false, false,
         "vekmora: --scale needs a whole number from 1 to 8\n"},
        {"--scale 2x", StartAndRecord, {"--scale", "2x"}, 2, 0, false, false, "vekmora: --scale wants"},
        {"--scale=0", StartAndRecord, {"--scale=0"}, 2, 0, false, false, "vekmora: --scale wants"},
        {"a replay's name past the limit", StartAndRecord, {"--replay", longName.c_str()}, 2, 0, false, false,
         "vekmora: --replay: the file name is too long (more than 4095 bytes)\n"},
        {"a replay that cannot be read", StartAndRecord, {"--replay", "/nonexistent/a\x1b[2Jb.replay"}, 2, 0, false,
         false, "vekmora: cannot read the replay /nonexistent/a\\x1B[2Jb.replay: No such file or directory\n"},
        {"a replay by its name alone that cannot be read", StartAndRecord, {"/nonexistent/b.replay"}, 2, 0, false,
         false, "vekmora: cannot read the replay /nonexistent/b.replay: No such file or directory\n"},
        // the controls shown instead of a game: the file's, its bad lines first, which make the status 2
        {"--check-controls with no file", StartAndRecord, {"--check-controls"}, 0, 0, false, false,
         "No controls file at "},
        {"--check-controls of a file", StartAndRecord, {"--controls", good.c_str(), "--check-controls"}, 0, 0, false,
         false, goodShown.c_str()},
        {"--check-controls of a bad line", StartAndRecord, {"--check-controls", "--controls", bad.c_str()}, 2, 0,
         false, false, badShown.c_str()},
        {"--check-controls of no such file", StartAndRecord, {"--controls", "/nonexistent/c.conf", "--check-controls"},
         2, 0, false, false,
         "vekmora: cannot read the controls file /nonexistent/c.conf: there is no such file; the default controls "
         "play\nThe default controls:\nleft = Left "},
    };
    for (const EarlyExitCase &c : cases) {
        SCOPED_TRACE(c.what);
        exitCase = &c;
        Exit exit{};
        ASSERT_TRUE(RunInChild(c.scenario, exit));
        EXPECT_EQ(exit.exitCode, c.exitCode);
        EXPECT_EQ(exit.boxes, c.boxes);
        EXPECT_EQ(exit.gameWindowOpen, c.gameWindowOpen);
        EXPECT_EQ(exit.broughtForward, c.broughtForward);
        EXPECT_FALSE(exit.rendererMade);
        EXPECT_EQ(exit.frames, 0);
        if (c.says && c.says[0] == '\0') {
            EXPECT_STREQ(exit.said, "");
        } else if (c.says) {
            EXPECT_EQ(std::string(exit.said).substr(0, strlen(c.says)), c.says) << exit.said;
        }
    }
    EXPECT_EQ(unlink(good.c_str()), 0);
    EXPECT_EQ(unlink(bad.c_str()), 0);
    EXPECT_EQ(rmdir(folder), 0);
}

// --scale among the options, as the Windows program takes it: the window's client area and its paint
// enlarged, each frame pixel a block.
struct ScaledRun {
    int exitCode;
    bool windowOpened;
    int clientWidth, clientHeight;
    bool blocksAreTheBackBuffer;
};

// The case the next child runs.
struct ScaleCase {
    const char *arguments[4];
    const char *variable;
    // Whether the program declares itself aware of the display's scale, as the Windows program's manifest
    // does; unaware, as on Linux, the backend enlarges the window and the program keeps to the frame's size.
    bool aware;
    int clientWidth, clientHeight;
};
const ScaleCase *scaleCase;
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
    if (scaleCase->aware)
        SetProcessDPIAware();
    if (scaleCase->variable)
        setenv("VEKMORA_SCALE", scaleCase->variable, 1);
    else
        unsetenv("VEKMORA_SCALE");
    out.exitCode = StartWinMain(scaleCase->arguments, 4);
    out.windowOpened = mainWindow != nullptr;
    int left = 0, top = 0;
    HeadlessWindowPlacement(&left, &top, &out.clientWidth, &out.clientHeight);
    out.blocksAreTheBackBuffer = scaledBlocksSeen;
}

TEST(WinMain, ScaleAmongTheOptions)
{
    static const ScaleCase cases[] = {
        {{}, nullptr, true, 640, 480},
        {{"--scale", "2"}, nullptr, true, 1280, 960},
        {{"--scale=2"}, nullptr, true, 1280, 960},
        {{"--scale", "1"}, nullptr, true, 640, 480},
        // wherever it stands: the Windows program once took it only at the start of its command line
        {{"--low-power", "--scale", "2"}, nullptr, true, 1280, 960},
        {{"--integer-scale", "--scale", "2"}, nullptr, true, 1280, 960},
        {{}, "2", true, 1280, 960},
        {{"--scale", "1"}, "2", true, 640, 480},
        // the Linux program: the backend enlarges its window
        {{"--scale", "2"}, nullptr, false, 640, 480},
    };
    for (const ScaleCase &c : cases) {
        SCOPED_TRACE(std::string(c.arguments[0] ? c.arguments[0] : "-") + " " + (c.arguments[1] ? c.arguments[1] : "") +
                     " " + (c.arguments[2] ? c.arguments[2] : "") + " / VEKMORA_SCALE " +
                     (c.variable ? c.variable : "unset") + (c.aware ? " / aware" : " / unaware"));
        scaleCase = &c;
        ScaledRun run{};
        ASSERT_TRUE(RunInChild(RunScaled, run));
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_TRUE(run.windowOpened);
        EXPECT_EQ(run.clientWidth, c.clientWidth);
        EXPECT_EQ(run.clientHeight, c.clientHeight);
        EXPECT_TRUE(run.blocksAreTheBackBuffer);
    }
}

}
