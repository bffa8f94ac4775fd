// Watching a replay in the window: the frames come from its seed and keys; the window's keys steer nothing.
#include "applib/replay_watch.h"

#include <stdint.h>
#include <stdio.h>

#include "applib/renderer.h"
#include "applib/replay_text.h"
#include "applib/say.h"
#include "applib/state_hash.h"
#include "game/game.h"
#include "platform/win32.h"

// The window title (WINDOW_TITLE of applib/names.h, from the build) and what the box tells.
static const char WATCH_CAPTION[] = VEKMORA_TITLE " - replay";

static struct {
    bool watching;
    bool over;
    int32_t frames;  // frames shown so far
    Replay replay;
    ReplayPlayback playback;
} watch;

bool StartWatching(const char *path)
{
    char error[REPLAY_ERROR_SIZE];
    if (ReadReplayFile(path, &watch.replay, error) != REPLAY_FILE_READ) {
        SayProblem(error);
        return false;
    }
    watch.watching = true;
    return true;
}

bool Watching(void)
{
    return watch.watching;
}


// The verdict, in the caption and on standard output, in the simulator's words.
static void EndWatch(const char *verdict)
{
    watch.over = true;
    char caption[sizeof WATCH_CAPTION + 2 + REPLAY_VERDICT_SIZE];
    snprintf(caption, sizeof caption, "%s: %s", WATCH_CAPTION, verdict);
    SetWindowTextA(mainWindow, caption);
    printf("%s\n", verdict);
    fflush(stdout);
}

// After watch.frames frames: a hash when the replay checks one there, and the end when it has come; a
// replay of other rules ends before its first frame.
static void CheckState(void)
{
    bool desynced = ReplayWantsHash(&watch.replay, &watch.playback, watch.frames) &&
                    !ReplayHashMatches(&watch.replay, &watch.playback, watch.frames, GameStateHash());
    if (!desynced && !ReplayRulesDiffer(&watch.replay) && watch.frames < watch.replay.frames)
        return;
    char verdict[REPLAY_VERDICT_SIZE];
    ReplayVerdict(&watch.replay, desynced ? watch.frames : -1, verdict);
    EndWatch(verdict);
}

void BeginWatch(void)
{
    if (!watch.watching)
        return;
    SetWindowTextA(mainWindow, WATCH_CAPTION);
    // as the simulator sets its seed
    StartGameOnce();
    SeedRandom(watch.replay.seed);
    CheckState();
}

uint8_t WatchKeys(void)
{
    if (!watch.watching || watch.over)
        return 0;
    return ReplayKeysAt(&watch.replay, &watch.playback, watch.frames);
}

void WatchAfterFrame(void)
{
    if (!watch.watching || watch.over)
        return;
    watch.frames++;
    CheckState();
}

bool WatchOver(void)
{
    return watch.over;
}

void FinishWatching(void)
{
    FreeReplay(&watch.replay);
}
