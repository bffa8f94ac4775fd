// Replays through WinMain on the headless backend: a run recorded with a pause, watched again with the
// keyboard ignored, a changed key caught, a file that stops taking writes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "applib/names.h"
#include "applib/renderer.h"
#include "applib/replay_text.h"
#include "applib/state_hash.h"
#include "game/game.h"
#include "game/state_list.h"
#include "platform/headless/headless.h"
#include "test_winmain_child.h"

namespace {

const int32_t CLOSE_AT = 200;
const int32_t PAUSE_AT = 100;
const int PAUSED_PUMPS = 5;

char folder[256];
char replayPath[512];

std::string FileText(const char *path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

int StartProgram(const char *option, const char *path, int64_t yieldTicks = 1000)
{
    HeadlessSetYieldTicks(yieldTicks);
    return StartWinMain({option, path});
}

// Standard error into a file of the child's, so that what the program says can be counted.
void CaptureStandardError(void)
{
    char path[600];
    snprintf(path, sizeof path, "%s/stderr", folder);
    int file = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(file, 2);
    close(file);
}

int CountSaid(const char *words)
{
    char path[600];
    snprintf(path, sizeof path, "%s/stderr", folder);
    std::string said = FileText(path);
    int count = 0;
    for (size_t at = said.find(words); at != std::string::npos; at = said.find(words, at + 1))
        count++;
    return count;
}

struct RecordRun {
    int exitCode;
    int32_t frames;
    uint64_t finalHash;
    bool pauseWroteKeys;  // while paused, the file already held the keys since the last check
    int pausedFrames;
};

RecordRun *recordRun;
int pausedPumps;

// A hook runs at every pump, and a key pressed is a message that brings another: each frame acts once.
int32_t actedAt = -1;

bool FirstPumpOfFrame(void)
{
    if (frameCount == actedAt)
        return false;
    actedAt = frameCount;
    return true;
}

// The keys change at frames 10, 30, 50 and 80; the pause comes at frame 100.
void RecordHook(void)
{
    if (frameCount != PAUSE_AT && !FirstPumpOfFrame())
        return;
    switch (frameCount) {
    case 10: HeadlessPressKey(VK_RIGHT); break;
    case 30: HeadlessPressKey(VK_SPACE); break;
    case 50: HeadlessReleaseKey(VK_RIGHT); break;
    case 80: HeadlessReleaseKey(VK_SPACE); break;
    case PAUSE_AT:
        if (pausedPumps == 0) {
            HeadlessSetActive(false);
        } else if (pausedPumps == 2) {
            recordRun->pauseWroteKeys = FileText(replayPath).find("\n80 -\n") != std::string::npos;
            recordRun->pausedFrames = frameCount - PAUSE_AT;
        } else if (pausedPumps == PAUSED_PUMPS) {
            HeadlessSetActive(true);
        }
        pausedPumps++;
        break;
    case CLOSE_AT: HeadlessRequestClose(); break;
    }
}

void Record(RecordRun &out)
{
    recordRun = &out;
    HeadlessSetPumpHook(RecordHook);
    out.exitCode = StartProgram("--record", replayPath);
    out.frames = frameCount;
    out.finalHash = GameStateHash();
}

struct WatchRun {
    int exitCode;
    int32_t framesAtEnd;
    int32_t framesAfterMore;
    bool lastFrameStays;
    uint64_t finalHash;
    char caption[128];
};

WatchRun *watchRun;
int pumpsAfterEnd;
uint32_t endPixel;

// The verdict comes first after "replay: ", before the frame shown.
bool CaptionEnded(void)
{
    const char *told = strstr(HeadlessWindowTitle(), "replay: ");
    return told != nullptr && strncmp(told + 8, "frame ", 6) != 0;
}

// The keyboard's game keys that are no control of the watch are pressed all the while and steer nothing; a
// pause comes and goes as in play; once the caption gives the verdict, more passes run no frame.
void WatchHook(void)
{
    if (FirstPumpOfFrame()) {
        HeadlessPressKey(VK_UP);
        HeadlessPressKey(VK_DOWN);
    }
    if (frameCount == 70 && pausedPumps < PAUSED_PUMPS)
        HeadlessSetActive(++pausedPumps == PAUSED_PUMPS);
    if (!CaptionEnded())
        return;
    if (pumpsAfterEnd == 0) {
        watchRun->framesAtEnd = frameCount;
        endPixel = backBuffer.bits[240 * 640 + 320] ^ backBuffer.bits[100 * 640 + 400];
        HeadlessExpose();
    }
    if (++pumpsAfterEnd == 10) {
        watchRun->framesAfterMore = frameCount;
        watchRun->lastFrameStays = (backBuffer.bits[240 * 640 + 320] ^ backBuffer.bits[100 * 640 + 400]) == endPixel;
        HeadlessRequestClose();
    }
}

void Watch(WatchRun &out)
{
    watchRun = &out;
    HeadlessSetPumpHook(WatchHook);
    out.exitCode = StartProgram("--replay", replayPath);
    out.finalHash = GameStateHash();
    snprintf(out.caption, sizeof out.caption, "%s", HeadlessWindowTitle());
}

// The replay's name alone, as opening the file passes it.
void WatchByNameAlone(WatchRun &out)
{
    watchRun = &out;
    HeadlessSetPumpHook(WatchHook);
    HeadlessSetYieldTicks(1000);
    out.exitCode = StartWinMain({replayPath});
    out.finalHash = GameStateHash();
    snprintf(out.caption, sizeof out.caption, "%s", HeadlessWindowTitle());
}

class ReplayLoop : public ::testing::Test {
protected:
    void SetUp() override
    {
        snprintf(folder, sizeof folder, "/tmp/vekmora-replay-loop-XXXXXX");
        ASSERT_NE(mkdtemp(folder), nullptr);
        snprintf(replayPath, sizeof replayPath, "%s/run.replay", folder);
    }
    void TearDown() override
    {
        std::string command = std::string("rm -rf ") + folder;
        (void)!system(command.c_str());
    }
};

TEST_F(ReplayLoop, RunWithAPauseIsRecordedAndWatchedAgainBitForBit)
{
    static RecordRun recorded;
    ASSERT_TRUE(RunInChild(Record, recorded));
    EXPECT_EQ(recorded.exitCode, 0);
    EXPECT_EQ(recorded.frames, CLOSE_AT);
    EXPECT_EQ(recorded.pausedFrames, 0);
    EXPECT_TRUE(recorded.pauseWroteKeys) << "a pause writes out what has gathered";

    // the frames are the frames run: the pause is not in it
    std::string text = FileText(replayPath);
    std::istringstream lines(text);
    std::string line, shape;
    while (std::getline(lines, line)) {
        std::string word = line.substr(0, line.find(' '));
        shape += (word == "check" || word == "end" ? line.substr(0, line.rfind(' '))
                  : word == "seed" || word == "rules" ? word
                                                      : line) +
                 "|";
    }
    EXPECT_EQ(shape, "vekmora replay 1|rules|seed|10 R|30 RS|50 S|check 59|80 -|check 119|check 179|end 200|") << text;
    char end[64];
    snprintf(end, sizeof end, "end 200 %016llx\n", (unsigned long long)recorded.finalHash);
    EXPECT_NE(text.find(end), std::string::npos) << "the end line holds the state's hash";

    static WatchRun watched;
    ASSERT_TRUE(RunInChild(Watch, watched));
    EXPECT_EQ(watched.exitCode, 0);
    // the verdict, then the last frame: its number, its time (199 / 60 s), the speed, the keys as held in it
    const std::string lastFrame = "; frame 199, 0:03.31, x1, keys -----";
    EXPECT_EQ(std::string(watched.caption), std::string(WINDOW_TITLE) + " - replay: replay verified: 200 frames" + lastFrame);
    EXPECT_EQ(watched.framesAtEnd, CLOSE_AT);
    EXPECT_EQ(watched.framesAfterMore, CLOSE_AT) << "no frame runs once the replay is over";
    EXPECT_TRUE(watched.lastFrameStays);
    EXPECT_EQ(watched.finalHash, recorded.finalHash);
    static WatchRun byName;
    ASSERT_TRUE(RunInChild(WatchByNameAlone, byName));
    EXPECT_EQ(byName.exitCode, 0);
    EXPECT_EQ(std::string(byName.caption), std::string(WINDOW_TITLE) + " - replay: replay verified: 200 frames" + lastFrame);
    EXPECT_EQ(byName.finalHash, recorded.finalHash);

    // one key line changed: the first check after it fails, and the watch stops there
    std::string changedText = text;
    size_t changed = changedText.find("\n30 RS\n");
    ASSERT_NE(changed, std::string::npos);
    changedText.replace(changed, 7, "\n30 LS\n");
    std::ofstream(replayPath, std::ios::binary | std::ios::trunc) << changedText;
    static WatchRun desynced;
    ASSERT_TRUE(RunInChild(Watch, desynced));
    EXPECT_EQ(std::string(desynced.caption),
              std::string(WINDOW_TITLE) + " - replay: desync at frame 59; frame 59, 0:00.98, x1, keys ----S");
    EXPECT_EQ(desynced.framesAfterMore, 60);

    // made before replays named their rules: watched as a replay of the first rules (while those are this
    // program's, verified)
    size_t rules = text.find("\nrules ");
    ASSERT_NE(rules, std::string::npos);
    size_t rulesLength = text.find('\n', rules + 1) - rules;
    std::string unnamed = text;
    unnamed.erase(rules, rulesLength);
    std::ofstream(replayPath, std::ios::binary | std::ios::trunc) << unnamed;
    static WatchRun old;
    ASSERT_TRUE(RunInChild(Watch, old));
    Replay first = {};
    first.rules = 1;
    first.ended = true;
    first.frames = CLOSE_AT;
    char said[REPLAY_VERDICT_SIZE];
    ReplayVerdict(&first, -1, said);
    EXPECT_EQ(std::string(old.caption), std::string(WINDOW_TITLE) + " - replay: " + said + lastFrame) << unnamed;

    // made with other rules: said so at once, no frame played
    std::string other = text;
    other.replace(rules, rulesLength, "\nrules 4294967295");
    std::ofstream(replayPath, std::ios::binary | std::ios::trunc) << other;
    static WatchRun otherRules;
    ASSERT_TRUE(RunInChild(Watch, otherRules));
    EXPECT_EQ(std::string(otherRules.caption), std::string(WINDOW_TITLE) +
                                                   " - replay: made with other rules: 4294967295, this program plays " +
                                                   std::to_string(GAME_RULES_VERSION))
        << other;
    EXPECT_EQ(otherRules.exitCode, 0);
    EXPECT_EQ(otherRules.framesAtEnd, 0);
    EXPECT_EQ(otherRules.framesAfterMore, 0);
}

struct LimitedRun {
    int exitCode;
    int32_t frames;
    int saidCannotWrite;
};

void CloseAtEnd(void)
{
    if (!FirstPumpOfFrame())
        return;
    if (frameCount == CLOSE_AT)
        HeadlessRequestClose();
    // a key change every 8 frames: the file grows past the limit in a few checks
    if (frameCount % 8 == 0)
        (frameCount / 8) % 2 ? HeadlessPressKey(VK_SPACE) : HeadlessReleaseKey(VK_SPACE);
}

// The file takes 200 bytes and no more, as a full disk would: said once, and the game plays on.
void RecordPastTheLimit(LimitedRun &out)
{
    CaptureStandardError();
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit = {200, 200};
    setrlimit(RLIMIT_FSIZE, &limit);
    HeadlessSetPumpHook(CloseAtEnd);
    out.exitCode = StartProgram("--record", replayPath);
    out.frames = frameCount;
    out.saidCannotWrite = CountSaid("cannot write the replay");
}

TEST_F(ReplayLoop, FileThatStopsTakingWritesLeavesACutReplayAndPlayGoesOn)
{
    static LimitedRun run;
    ASSERT_TRUE(RunInChild(RecordPastTheLimit, run));
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.frames, CLOSE_AT);
    EXPECT_EQ(run.saidCannotWrite, 1);
    Replay replay;
    char error[REPLAY_ERROR_SIZE];
    ASSERT_EQ(ReadReplayFile(replayPath, &replay, error), REPLAY_FILE_READ) << error;
    EXPECT_FALSE(replay.ended);
    EXPECT_GE(replay.frames, 60);
    EXPECT_LT(replay.frames, CLOSE_AT);
    FreeReplay(&replay);
}

// A minute of play: ten of them must stay under 64 KB.
const int32_t A_MINUTE = 3600;

// Six key changes a second, each to one of the five keys: busier than a 10-minute run recorded from the
// real window with xdotool (3769 changes, 46 KB).
void ChangeKeysOften(void)
{
    static const int KEYS[5] = {VK_LEFT, VK_UP, VK_RIGHT, VK_DOWN, VK_SPACE};
    if (!FirstPumpOfFrame())
        return;
    if (frameCount == A_MINUTE)
        HeadlessRequestClose();
    if (frameCount % 10 == 0) {
        for (int key : KEYS)
            HeadlessReleaseKey(key);
        HeadlessPressKey(KEYS[(frameCount / 10) * 7 % 5]);
    }
}

void RecordAMinute(LimitedRun &out)
{
    HeadlessSetPumpHook(ChangeKeysOften);
    // a yield covers a frame's period, so the pacer's waits cost no time here
    out.exitCode = StartProgram("--record", replayPath, 1 << 24);
    out.frames = frameCount;
}

TEST_F(ReplayLoop, AMinuteOfBusyPlayTakesLessThanATenthOf64Kilobytes)
{
    static LimitedRun run;
    ASSERT_TRUE(RunInChild(RecordAMinute, run));
    EXPECT_EQ(run.frames, A_MINUTE);
    std::string text = FileText(replayPath);
    EXPECT_LT(text.size(), 64u * 1024u / 10u);
    Replay replay;
    char error[REPLAY_ERROR_SIZE];
    ASSERT_EQ(ReadReplayFile(replayPath, &replay, error), REPLAY_FILE_READ) << error;
    EXPECT_TRUE(replay.ended);
    EXPECT_EQ(replay.frames, A_MINUTE);
    EXPECT_GE(replay.changeCount, 350u);
    EXPECT_EQ(replay.checkCount, 60u);
    FreeReplay(&replay);
}

struct RefusedRun {
    int exitCode;
    int32_t frames;
    int saidCannotCreate;
    bool targetUntouched;
};

void CloseAtTen(void)
{
    if (frameCount == 10)
        HeadlessRequestClose();
}

// A link at the name (another user's, say) is not followed: nothing is written through it.
void RecordThroughALink(RefusedRun &out)
{
    CaptureStandardError();
    char target[600];
    snprintf(target, sizeof target, "%s/target", folder);
    std::ofstream(target) << "keep\n";
    (void)!symlink(target, replayPath);
    HeadlessSetPumpHook(CloseAtTen);
    out.exitCode = StartProgram("--record", replayPath);
    out.frames = frameCount;
    out.saidCannotCreate = CountSaid("cannot create the replay");
    out.targetUntouched = FileText(target) == "keep\n";
}

TEST_F(ReplayLoop, LinkAtTheNameIsNotFollowedAndPlayGoesOn)
{
    static RefusedRun run;
    ASSERT_TRUE(RunInChild(RecordThroughALink, run));
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.frames, 10);
    EXPECT_EQ(run.saidCannotCreate, 1);
    EXPECT_TRUE(run.targetUntouched);
}

struct BadWatch {
    int exitCode;
    bool windowOpened;
    int saidLine;
};

void WatchMalformed(BadWatch &out)
{
    CaptureStandardError();
    std::ofstream(replayPath) << "vekmora replay 1\nseed 1\n5 X\n";
    out.exitCode = StartProgram("--replay", replayPath);
    out.windowOpened = HeadlessWindowOpen() || HeadlessPresentCount() > 0;
    out.saidLine = CountSaid("run.replay: replay line 3: unknown key 'X' in \"X\"");
}

TEST_F(ReplayLoop, MalformedReplayIsRefusedBeforeAnyWindow)
{
    static BadWatch run;
    ASSERT_TRUE(RunInChild(WatchMalformed, run));
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_FALSE(run.windowOpened);
    EXPECT_EQ(run.saidLine, 1);
}

}  // namespace
