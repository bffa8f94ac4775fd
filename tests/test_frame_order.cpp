// When each frame reaches the screen, through WinMain on the headless backend's virtual clock: with
// --low-latency before the pacer's wait, in the default order at the next pass after it; the frames,
// their pictures and the replay the same either way.
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <fstream>
#include <sstream>
#include <string>

#include "applib/renderer.h"
#include "applib/state_hash.h"
#include "game/game.h"
#include "platform/headless/headless.h"
#include "test_winmain_child.h"

namespace {

// Frames run before the window is closed; the last ones may close before their picture is shown.
const int32_t FRAMES = 150;
const int32_t CHECKED_FRAMES = FRAMES - 2;
// The virtual clock's ticks in one period of 60 frames a second.
const int64_t PERIOD_TICKS = 10000000 / 60;
const uint32_t SEED = 0x5EED;

// What one run left, per frame f (the frame that ran with frameCount f).
struct OrderRun {
    int exitCode;
    int32_t frames;
    // The clock as frame f ran (at its pass's pumps, before its keys were read) and at the first present
    // after it was drawn; the virtual clock moves only while the program sleeps or yields.
    int64_t ranAt[FRAMES + 1];
    int64_t shownAt[FRAMES + 1];
    // Presents while f was the last frame drawn; the picture and the game's state at the first of them.
    int presents[FRAMES + 1];
    uint64_t pictureHash[FRAMES + 1];
    uint64_t stateHash[FRAMES + 1];
    // Presents whose picture was not the back buffer as it stood.
    int picturesNotTheBackBuffer;
    char replay[16384];
};

char replayPath[512];
const char *runArguments[4];
OrderRun *run;
// A hook runs at every pump: each frame's keys change once.
int32_t pressedAt = -1;

// The keys change as a player's would: several at once, a release, space held across others.
void PressKeys(void)
{
    if (frameCount >= 0 && frameCount <= FRAMES)
        run->ranAt[frameCount] = HeadlessClock();
    if (frameCount == pressedAt)
        return;
    pressedAt = frameCount;
    switch (frameCount) {
    case 10: HeadlessPressKey(VK_RIGHT); break;
    case 25: HeadlessPressKey(VK_SPACE); break;
    case 40: HeadlessPressKey(VK_UP); break;
    case 60: HeadlessReleaseKey(VK_RIGHT); break;
    case 61:
        HeadlessReleaseKey(VK_UP);
        HeadlessPressKey(VK_DOWN);
        break;
    case 90: HeadlessPressKey(VK_LEFT); break;
    case 120: HeadlessReleaseKey(VK_SPACE); break;
    case FRAMES: HeadlessRequestClose(); break;
    }
}

uint64_t PictureHash(const uint32_t *pixels, int width, int height)
{
    uint64_t hash = 14695981039346656037ull;
    for (int i = 0; i < width * height; i++)
        hash = (hash ^ pixels[i]) * 1099511628211ull;
    return hash;
}

// The presented picture (top row first) against the bottom-up back buffer.
bool IsTheBackBuffer(const uint32_t *pixels, int width, int height)
{
    if (width != backBuffer.width || height != backBuffer.height)
        return false;
    for (int y = 0; y < height; y++)
        if (memcmp(pixels + (ptrdiff_t)y * width, backBuffer.bits + (ptrdiff_t)(height - 1 - y) * width,
                   (size_t)width * sizeof(uint32_t)) != 0)
            return false;
    return true;
}

void NotePresent(void)
{
    // The paint before the renderer starts, and the first pass's, come before any frame.
    int32_t drawn = frameCount - 1;
    if (drawn < 0 || drawn > FRAMES || !backBuffer.bits)
        return;
    int width = 0, height = 0;
    const uint32_t *pixels = HeadlessPresentedPixels(&width, &height);
    if (run->presents[drawn]++ > 0)
        return;
    run->shownAt[drawn] = HeadlessClock();
    run->pictureHash[drawn] = PictureHash(pixels, width, height);
    run->stateHash[drawn] = GameStateHash();
    run->picturesNotTheBackBuffer += !IsTheBackBuffer(pixels, width, height);
}

void RunRecorded(OrderRun &out)
{
    run = &out;
    HeadlessSetPumpHook(PressKeys);
    HeadlessSetPresentHook(NotePresent);
    // Both runs start from one seed, which the game would take from the calendar.
    StartGameOnce();
    SeedRandom(SEED);
    const char *arguments[8] = {"--record", replayPath};
    int count = 2;
    for (const char *argument : runArguments)
        if (argument)
            arguments[count++] = argument;
    out.exitCode = StartWinMain(arguments, count);
    out.frames = frameCount;
    std::ifstream file(replayPath, std::ios::binary);
    file.read(out.replay, sizeof out.replay - 1);
}

struct OrderCase {
    const char *label;
    const char *arguments[3];
    bool lowLatency;
};

const OrderCase ORDER_CASES[] = {
    {"default order, yielding wait", {}, false},
    {"--low-latency, yielding wait", {"--low-latency"}, true},
    {"default order, --low-power", {"--low-power"}, false},
    {"--low-latency --low-power", {"--low-latency", "--low-power"}, true},
};
const size_t CASE_COUNT = sizeof ORDER_CASES / sizeof ORDER_CASES[0];

// Each case's run, made once for every test.
const OrderRun &RunOf(size_t index)
{
    static OrderRun runs[CASE_COUNT];
    static bool made[CASE_COUNT];
    if (!made[index]) {
        char folder[] = "/tmp/vekmora-frame-order-XXXXXX";
        EXPECT_NE(mkdtemp(folder), nullptr);
        snprintf(replayPath, sizeof replayPath, "%s/run.replay", folder);
        memset(runArguments, 0, sizeof runArguments);
        for (size_t i = 0; i < 3; i++)
            runArguments[i] = ORDER_CASES[index].arguments[i];
        made[index] = RunInChild(RunRecorded, runs[index]);
        EXPECT_TRUE(made[index]) << ORDER_CASES[index].label;
        std::string command = std::string("rm -rf ") + folder;
        (void)!system(command.c_str());
    }
    return runs[index];
}

TEST(FrameOrder, LowLatencyShowsEachFrameBeforeThePacerWaitsAndTheDefaultOrderAfter)
{
    for (size_t index = 0; index < CASE_COUNT; index++) {
        const OrderCase &test = ORDER_CASES[index];
        SCOPED_TRACE(test.label);
        const OrderRun &done = RunOf(index);
        EXPECT_EQ(done.exitCode, 0);
        ASSERT_EQ(done.frames, FRAMES);
        EXPECT_EQ(done.picturesNotTheBackBuffer, 0);
        for (int32_t f = 0; f < CHECKED_FRAMES; f++) {
            SCOPED_TRACE("frame " + std::to_string(f));
            // one present a frame: the paint shown early leaves none waiting for the next pass
            ASSERT_EQ(done.presents[f], 1);
            ASSERT_GE(done.ranAt[f + 1] - done.ranAt[f], PERIOD_TICKS) << "the pacer holds 60 frames a second";
            if (test.lowLatency)
                ASSERT_EQ(done.shownAt[f], done.ranAt[f]) << "shown before the pacer slept or yielded";
            else
                ASSERT_EQ(done.shownAt[f], done.ranAt[f + 1]) << "shown at the next pass, after the wait";
        }
    }
}

// Only when a picture reaches the screen moves: the same keys give the same frames, state, pictures and
// replay with the option and without, with either wait.
TEST(FrameOrder, FramesPicturesAndReplayAreTheSameEitherWay)
{
    for (size_t plain = 0; plain < CASE_COUNT; plain++) {
        if (ORDER_CASES[plain].lowLatency)
            continue;
        size_t early = plain + 1;
        ASSERT_TRUE(ORDER_CASES[early].lowLatency);
        SCOPED_TRACE(std::string(ORDER_CASES[plain].label) + " against " + ORDER_CASES[early].label);
        const OrderRun &a = RunOf(plain);
        const OrderRun &b = RunOf(early);
        ASSERT_EQ(a.frames, b.frames);
        for (int32_t f = 0; f < CHECKED_FRAMES; f++) {
            SCOPED_TRACE("frame " + std::to_string(f));
            ASSERT_EQ(a.stateHash[f], b.stateHash[f]);
            ASSERT_EQ(a.pictureHash[f], b.pictureHash[f]);
        }
        // the keys steered: the ship's picture is not the same all along
        EXPECT_NE(a.pictureHash[5], a.pictureHash[100]);
        std::string replay = a.replay;
        EXPECT_NE(replay.find("\n10 R\n"), std::string::npos) << replay;
        EXPECT_NE(replay.find("\nend 150 "), std::string::npos) << replay;
        EXPECT_EQ(replay, std::string(b.replay));
    }
}

}  // namespace
