// The watch's controls through WinMain on the headless backend, with the golden replay: a pause holds the
// frame, a step runs one, the speeds keep their ratios on the virtual clock, seeks land on the frame asked
// with the state and the picture of a run from the start, the checks are verified again after a seek back.
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "applib/names.h"
#include "applib/renderer.h"
#include "applib/state_hash.h"
#include "game/game.h"
#include "platform/headless/headless.h"
#include "test_winmain_child.h"

namespace {

// The golden replay: 1394 frames, recorded in the real window; its keys stay when it is re-recorded.
const char *const GOLDEN = VEKMORA_GOLDEN_REPLAY;
const int32_t GOLDEN_FRAMES = 1394;
const int64_t TICKS_PER_SECOND = 10000000;
// Pumps a key message surely takes to be acted on and its picture painted: every pass pumps once or more.
const int SETTLE_PUMPS = 20;

uint64_t PixelsHash(const uint32_t *pixels, size_t count)
{
    uint64_t hash = 14695981039346656037ull;
    for (size_t i = 0; i < count; i++)
        hash = (hash ^ (pixels[i] & 0xFFFFFFu)) * 1099511628211ull;
    return hash;
}

uint64_t BackBufferHash(void)
{
    return PixelsHash(backBuffer.bits, 640 * 480);
}

// The window shows the back buffer: the last present is it, top row first (the buffer is bottom-up).
bool ShowsBackBuffer(void)
{
    int width = 0, height = 0;
    const uint32_t *shown = HeadlessPresentedPixels(&width, &height);
    if (!shown || width != 640 || height != 480)
        return false;
    for (int y = 0; y < 480; y++)
        for (int x = 0; x < 640; x++)
            if ((shown[y * 640 + x] ^ backBuffer.bits[(479 - y) * 640 + x]) & 0xFFFFFFu)
                return false;
    return true;
}

void Tap(int virtualKey)
{
    HeadlessPressKey(virtualKey);
    HeadlessReleaseKey(virtualKey);
}

// A run from the start, at the speed a watch begins with: after each count of frames run, the state's hash
// and the picture's.
struct StraightRun {
    int exitCode;
    uint64_t stateAfter[GOLDEN_FRAMES + 1];
    uint64_t pictureAfter[GOLDEN_FRAMES + 1];
    int32_t framesSeen;
};

StraightRun *straight;
int32_t lastSeen = -1;

void StraightHook(void)
{
    if (frameCount != lastSeen && frameCount <= GOLDEN_FRAMES) {
        lastSeen = frameCount;
        straight->stateAfter[frameCount] = GameStateHash();
        straight->pictureAfter[frameCount] = BackBufferHash();
        straight->framesSeen++;
    }
    if (strstr(HeadlessWindowTitle(), "replay verified") != nullptr)
        HeadlessRequestClose();
}

void WatchStraight(StraightRun &out)
{
    straight = &out;
    HeadlessSetPumpHook(StraightHook);
    out.exitCode = StartWinMain({"--replay", GOLDEN});
}

// Where the watch stands after a control: frames run, the state's and the picture's hashes, the caption.
struct Position {
    int32_t frames;
    uint64_t state;
    uint64_t picture;
    bool shown;  // the window shows that picture
    char caption[192];
};

void Note(Position &position)
{
    position.frames = frameCount;
    position.state = GameStateHash();
    position.picture = BackBufferHash();
    position.shown = ShowsBackBuffer();
    snprintf(position.caption, sizeof position.caption, "%s", HeadlessWindowTitle());
}

enum Speed { QUARTER, HALF, ONE, TWO, FOUR, EIGHT, SPEEDS };

struct ControlsRun {
    int exitCode;
    Position paused;  // space at 400 frames run
    Position stillPaused;  // a long while after
    Position stepped;  // the right arrow once
    Position held;  // the right arrow held: a press and three repeats
    Position back;  // the left arrow
    Position home;
    Position end;
    Position backFromEnd;
    Position endAgain;  // from Home, where a snapshot past the start lies ahead
    // Frames run a virtual second at each speed, and at the fastest.
    double rate[SPEEDS];
    double fastestRate;
    int32_t fastestFirstPass;  // frames run by the fastest speed's first pass from Home
    int fastestPresents;
    Position fastestPaused;  // space in the fastest speed's second pass
};

ControlsRun *controls;
int stage;
int pumps;
int64_t clockFrom;
int32_t framesFrom;
int presentsFrom;
bool measuring;

void NextStage(void)
{
    stage++;
    pumps = 0;
    clockFrom = HeadlessClock();
    framesFrom = frameCount;
    presentsFrom = HeadlessPresentCount();
}

// Seconds of the virtual clock for each speed's measure: about 60 frames or more at each.
const double MEASURE_SECONDS[SPEEDS] = {4.0, 2.0, 1.0, 1.0, 0.5, 0.25};

// The controls pressed after the pause, one at a time, each then noted where it led.
const struct {
    int virtualKey;
    int presses;  // more than one: the keyboard's repeats of a held key
    Position ControlsRun::*noted;
} MOVES[] = {
    {VK_RIGHT, 1, &ControlsRun::stepped},
    {VK_RIGHT, 4, &ControlsRun::held},
    {VK_LEFT, 1, &ControlsRun::back},
    {VK_HOME, 1, &ControlsRun::home},
    {VK_END, 1, &ControlsRun::end},
    {VK_LEFT, 1, &ControlsRun::backFromEnd},
    {VK_HOME, 1, nullptr},
    {VK_END, 1, &ControlsRun::endAgain},
};
const int MOVE_COUNT = sizeof MOVES / sizeof MOVES[0];
// The stages: the pause, the moves, each speed, the fastest's first pass, the pause at the fastest.
const int FIRST_MOVE = 2;
const int FIRST_SPEED = FIRST_MOVE + MOVE_COUNT;
const int FASTEST = FIRST_SPEED + SPEEDS;

void Press(int move)
{
    for (int i = 0; i < MOVES[move].presses; i++)
        HeadlessPressKey(MOVES[move].virtualKey);
    HeadlessReleaseKey(MOVES[move].virtualKey);
}

// One stage after the other, each acting once and waiting for what it acted on to take effect.
void ControlsHook(void)
{
    pumps++;
    double seconds = (double)(HeadlessClock() - clockFrom) / TICKS_PER_SECOND;
    switch (stage) {
    case 0:
        if (frameCount == 400) {
            Tap(VK_SPACE);
            NextStage();
        }
        break;
    case 1:
        if (pumps == SETTLE_PUMPS)
            Note(controls->paused);
        if (pumps == 10 * SETTLE_PUMPS) {
            Note(controls->stillPaused);
            Press(0);
            NextStage();
        }
        break;
    default:
        if (stage < FIRST_SPEED) {
            if (pumps < SETTLE_PUMPS)
                break;
            int move = stage - FIRST_MOVE;
            if (MOVES[move].noted)
                Note(controls->*MOVES[move].noted);
            if (move + 1 < MOVE_COUNT) {
                Press(move + 1);
            } else {
                // the speeds from the start, slowest first: - four times from x1 goes no lower than x1/4
                Tap(VK_HOME);
                for (int i = 0; i < 4; i++)
                    Tap(VK_SUBTRACT);
                Tap(VK_SPACE);
            }
            NextStage();
        } else if (stage < FASTEST) {
            // each speed measured from the first pass after the one that took its key: the clock has moved
            if (!measuring) {
                measuring = HeadlessClock() != clockFrom;
                clockFrom = HeadlessClock();
                framesFrom = frameCount;
            } else if (seconds >= MEASURE_SECONDS[stage - FIRST_SPEED]) {
                measuring = false;
                controls->rate[stage - FIRST_SPEED] = (frameCount - framesFrom) / seconds;
                // the main keyboard's + and the keypad's, in turn
                Tap(stage % 2 ? VK_OEM_PLUS : VK_ADD);
                // the fastest from the start
                if (stage - FIRST_SPEED == EIGHT)
                    Tap(VK_HOME);
                NextStage();
            }
        } else if (stage == FASTEST) {
            // the pass that took Home at the fastest has ended at the first frame; then the first batch
            if (!measuring) {
                measuring = HeadlessClock() != clockFrom && frameCount == 1;
                clockFrom = HeadlessClock();
            } else if (frameCount > 1) {
                measuring = false;
                controls->fastestFirstPass = frameCount;
                controls->fastestRate = (frameCount - 1) / seconds;
                Tap(VK_SPACE);
                NextStage();
            }
        } else if (stage == FASTEST + 1 && pumps == SETTLE_PUMPS) {
            controls->fastestPresents = HeadlessPresentCount() - presentsFrom;
            Note(controls->fastestPaused);
            HeadlessRequestClose();
            NextStage();
        }
        break;
    }
}

void WatchWithControls(ControlsRun &out)
{
    controls = &out;
    HeadlessSetPumpHook(ControlsHook);
    // a yield is a tenth of a millisecond: a pacer's period is 167 of them
    HeadlessSetYieldTicks(1000);
    out.exitCode = StartWinMain({"--replay", GOLDEN});
}

// The golden replay with one key changed: the ship goes left from frame 546 where it went right, so the
// check after frame 599 fails.
char changedPath[256];

struct DesyncRun {
    int exitCode;
    Position atDesync;  // End
    int saidAtDesync;  // verdicts on standard output by then
    Position back;  // then the left arrow
    Position again;  // then End again
    int saidAgain;
};

DesyncRun *desync;
char saidPath[300];

int VerdictsSaid(void)
{
    fflush(stdout);
    std::ifstream file(saidPath);
    std::string line;
    int count = 0;
    while (std::getline(file, line))
        count += line == "desync at frame 599";
    return count;
}

void DesyncHook(void)
{
    pumps++;
    if (pumps == 1) {
        Tap(VK_SPACE);
        Tap(VK_END);
    } else if (pumps == SETTLE_PUMPS) {
        Note(desync->atDesync);
        desync->saidAtDesync = VerdictsSaid();
        Tap(VK_LEFT);
    } else if (pumps == 2 * SETTLE_PUMPS) {
        Note(desync->back);
        Tap(VK_END);
    } else if (pumps == 3 * SETTLE_PUMPS) {
        Note(desync->again);
        desync->saidAgain = VerdictsSaid();
        HeadlessRequestClose();
    }
}

void WatchDesync(DesyncRun &out)
{
    desync = &out;
    snprintf(saidPath, sizeof saidPath, "%s.out", changedPath);
    (void)!freopen(saidPath, "w", stdout);
    HeadlessSetPumpHook(DesyncHook);
    out.exitCode = StartWinMain({"--replay", changedPath});
}

std::string Title(const std::string &rest)
{
    return std::string(WINDOW_TITLE) + " - replay: " + rest;
}

class ReplayWatch : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        static StraightRun run;
        ASSERT_TRUE(RunInChild(WatchStraight, run));
        reference = &run;
    }
    static StraightRun *reference;

    // The position is frames run from the start, as a run from the start left it and shows it.
    void ExpectAt(const Position &position, int32_t frames, const char *what)
    {
        ASSERT_GE(frames, 0);
        ASSERT_LE(frames, GOLDEN_FRAMES);
        EXPECT_EQ(position.frames, frames) << what;
        EXPECT_EQ(position.state, reference->stateAfter[frames]) << what << ": the state of a run from the start";
        EXPECT_EQ(position.picture, reference->pictureAfter[frames]) << what << ": the picture of a run from the start";
        EXPECT_TRUE(position.shown) << what << ": the window shows it";
    }
};

StraightRun *ReplayWatch::reference;

TEST_F(ReplayWatch, AStraightRunSeesEveryFrameOnce)
{
    EXPECT_EQ(reference->exitCode, 0);
    EXPECT_EQ(reference->framesSeen, GOLDEN_FRAMES + 1);
}

TEST_F(ReplayWatch, PauseStepSeekAndSpeedsFromTheKeys)
{
    static ControlsRun run;
    ASSERT_TRUE(RunInChild(WatchWithControls, run));
    EXPECT_EQ(run.exitCode, 0);

    // paused at 400 frames run: frame 399, at 6 s and 39/60, keys "377 DS" held since
    ExpectAt(run.paused, 400, "paused");
    EXPECT_STREQ(run.paused.caption, Title("frame 399, 0:06.65, x1 paused, keys ---DS").c_str());
    ExpectAt(run.stillPaused, 400, "paused a long while");
    ExpectAt(run.stepped, 401, "a step");
    EXPECT_STREQ(run.stepped.caption, Title("frame 400, 0:06.66, x1 paused, keys ---DS").c_str());
    ExpectAt(run.held, 405, "a held right arrow: a press and three repeats");
    ExpectAt(run.back, 105, "five seconds back");
    EXPECT_STREQ(run.back.caption, Title("frame 104, 0:01.73, x1 paused, keys --U-S").c_str());
    ExpectAt(run.home, 1, "Home");
    EXPECT_STREQ(run.home.caption, Title("frame 0, 0:00.00, x1 paused, keys -----").c_str());
    ExpectAt(run.end, GOLDEN_FRAMES, "End");
    EXPECT_STREQ(run.end.caption,
                 Title("replay verified: 1394 frames; frame 1393, 0:23.21, x1 paused, keys -----").c_str());
    ExpectAt(run.backFromEnd, GOLDEN_FRAMES - 300, "back from the end");
    EXPECT_STREQ(run.backFromEnd.caption, Title("frame 1093, 0:18.21, x1 paused, keys --U-S").c_str());
    ExpectAt(run.endAgain, GOLDEN_FRAMES, "End again");

    // against the virtual clock, each speed's rate is its ratio to x1's
    const double RATIO[SPEEDS] = {0.25, 0.5, 1, 2, 4, 8};
    ASSERT_GT(run.rate[ONE], 55.0);
    for (int speed = 0; speed < SPEEDS; speed++)
        EXPECT_NEAR(run.rate[speed] / run.rate[ONE], RATIO[speed], RATIO[speed] * 0.04) << "speed " << RATIO[speed];
    EXPECT_GT(run.fastestRate, 8 * 4 * run.rate[ONE]) << "the fastest is far faster than x8";
    printf("frames a virtual second: x1/4 %.2f, x1/2 %.2f, x1 %.2f, x2 %.2f, x4 %.2f, x8 %.2f, fastest %.0f\n", run.rate[QUARTER],
           run.rate[HALF], run.rate[ONE], run.rate[TWO], run.rate[FOUR], run.rate[EIGHT], run.fastestRate);
    // the fastest speed's batch ends, the picture is shown and the messages taken before the replay's end
    EXPECT_GT(run.fastestFirstPass, 1);
    EXPECT_LT(run.fastestFirstPass, GOLDEN_FRAMES);
    EXPECT_GE(run.fastestPresents, 1);
    ExpectAt(run.fastestPaused, run.fastestFirstPass, "paused at the fastest");
    EXPECT_NE(strstr(run.fastestPaused.caption, ", fastest paused, keys "), nullptr) << run.fastestPaused.caption;
}

TEST_F(ReplayWatch, ChecksAreVerifiedAgainAfterASeekBack)
{
    std::ifstream golden(GOLDEN, std::ios::binary);
    std::stringstream text;
    text << golden.rdbuf();
    std::string changed = text.str();
    size_t line = changed.find("\n546 RS\n");
    ASSERT_NE(line, std::string::npos);
    changed.replace(line, 8, "\n546 LS\n");
    // in the working folder, removed at the end
    snprintf(changedPath, sizeof changedPath, "replay-watch-%d.replay", (int)getpid());
    std::ofstream(changedPath, std::ios::binary) << changed;

    static DesyncRun run;
    bool finished = RunInChild(WatchDesync, run);
    unlink(changedPath);
    unlink((std::string(changedPath) + ".out").c_str());
    ASSERT_TRUE(finished);
    EXPECT_EQ(run.exitCode, 0);
    // End runs as fast as frames go, yet stops at the failed check; the frames before it are the golden's
    EXPECT_EQ(run.atDesync.frames, 600);
    EXPECT_STREQ(run.atDesync.caption,
                 Title("desync at frame 599; frame 599, 0:09.98, x1 paused, keys --U-S").c_str());
    EXPECT_EQ(run.saidAtDesync, 1);
    ExpectAt(run.back, 300, "back from the desync, before the change");
    EXPECT_EQ(std::string(run.back.caption).find("desync"), std::string::npos) << run.back.caption;
    EXPECT_EQ(run.again.frames, 600);
    EXPECT_EQ(run.again.state, run.atDesync.state);
    EXPECT_EQ(run.saidAgain, 2) << "the desync is said again where it comes again";
}

}  // namespace
