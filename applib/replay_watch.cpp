// Watching a replay in the window: the frames come from its seed and keys, each check verified as it is
// passed; the window's keys steer nothing. Snapshots taken as the frames first run let a seek start near
// any frame.
#include "applib/replay_watch.h"

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "applib/frame_step.h"
#include "applib/game_keys.h"
#include "applib/game_snapshot.h"
#include "applib/renderer.h"
#include "applib/replay_text.h"
#include "applib/say.h"
#include "applib/state_hash.h"
#include "game/game.h"
#include "platform/win32.h"

// The window title (WINDOW_TITLE of applib/names.h, from the build) while a replay is shown.
static const char WATCH_CAPTION[] = VEKMORA_TITLE " - replay";

enum {
    // The game's frames a second, for the time of a frame.
    FRAMES_PER_SECOND = 60,
    // A snapshot every second of the replay to begin with.
    SNAPSHOT_SPACING = FRAMES_PER_SECOND,
    // Snapshots kept at most (about 3.6 KB each: 7 MB, 34 minutes at a second apart). Past them every other one
    // goes and the spacing doubles, so a replay of any length is watched in bounded memory and a seek runs at
    // most a spacing of frames. Even, so that the frame where they ran out is still a snapshot's.
    SNAPSHOTS_MAX = 2048,
    SNAPSHOTS_FIRST = 64,
    CAPTION_SIZE = sizeof WATCH_CAPTION + REPLAY_VERDICT_SIZE + 96,
};

// The game after some frames, and where the replay's keys and checks stood then.
struct WatchSnapshot {
    GameSnapshot game;
    ReplayPlayback playback;
};

static struct {
    bool watching;
    bool over;
    int32_t frames;  // frames run from the replay's start
    Replay replay;
    ReplayPlayback playback;
    char verdict[REPLAY_VERDICT_SIZE];  // once over
    // snapshots[i] is the game after i * spacing frames.
    WatchSnapshot *snapshots;
    int32_t snapshotCount;
    int32_t snapshotCapacity;
    int32_t spacing;
    char caption[CAPTION_SIZE];  // as last set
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

// The verdict, kept for the caption and said on standard output, in the simulator's words.
static void EndWatch(const char *verdict)
{
    watch.over = true;
    snprintf(watch.verdict, sizeof watch.verdict, "%s", verdict);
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

// Every other snapshot dropped: the spacing doubles.
static void ThinSnapshots(void)
{
    for (int32_t i = 0; 2 * i < watch.snapshotCount; i++)
        watch.snapshots[i] = watch.snapshots[2 * i];
    watch.snapshotCount = (watch.snapshotCount + 1) / 2;
    watch.spacing *= 2;
}

// Room for one more snapshot: more memory while under SNAPSHOTS_MAX and the system gives it, else fewer kept.
static void MakeRoom(void)
{
    if (watch.snapshotCount < watch.snapshotCapacity)
        return;
    int32_t larger = watch.snapshotCapacity ? watch.snapshotCapacity * 2 : SNAPSHOTS_FIRST;
    WatchSnapshot *grown = nullptr;
    if (larger <= SNAPSHOTS_MAX)
        grown = (WatchSnapshot *)realloc(watch.snapshots, (size_t)larger * sizeof(WatchSnapshot));
    if (grown) {
        watch.snapshots = grown;
        watch.snapshotCapacity = larger;
    } else if (watch.snapshotCount > 0) {
        ThinSnapshots();
    }
}

// A snapshot where one is due: on the frames' first run past its place, and never of a desynced state, so
// that every check before the last snapshot has passed.
static void KeepSnapshot(void)
{
    if (watch.over || (int64_t)watch.snapshotCount * watch.spacing != watch.frames)
        return;
    MakeRoom();
    // thinned from an odd count, or no memory at all: the next place is later
    if (watch.snapshotCount == watch.snapshotCapacity || (int64_t)watch.snapshotCount * watch.spacing != watch.frames)
        return;
    WatchSnapshot &snapshot = watch.snapshots[watch.snapshotCount++];
    SaveGame(snapshot.game);
    snapshot.playback = watch.playback;
}

void BeginWatch(void)
{
    if (!watch.watching)
        return;
    // as the simulator sets its seed
    StartGameOnce();
    SeedRandom(watch.replay.seed);
    watch.spacing = SNAPSHOT_SPACING;
    CheckState();
    KeepSnapshot();
    ShowWatchCaption("");
}

void RunWatchedFrame(void)
{
    if (!watch.watching || watch.over)
        return;
    RunFrame(ReplayKeysAt(&watch.replay, &watch.playback, watch.frames));
    watch.frames++;
    CheckState();
    KeepSnapshot();
}

bool WatchOver(void)
{
    return watch.over;
}

int32_t WatchFramesRun(void)
{
    return watch.frames;
}

int32_t WatchFramesInReplay(void)
{
    return watch.replay.frames;
}

void RewindWatch(int32_t target)
{
    if (watch.snapshotCount == 0 || target < 1 || target == watch.frames)
        return;
    int32_t index = (target - 1) / watch.spacing;
    if (index >= watch.snapshotCount)
        index = watch.snapshotCount - 1;
    int32_t at = index * watch.spacing;
    // ahead, and no snapshot past the watch: running on from here is as quick
    if (target > watch.frames && at <= watch.frames)
        return;
    const WatchSnapshot &snapshot = watch.snapshots[index];
    RestoreGame(snapshot.game);
    watch.playback = snapshot.playback;
    watch.frames = at;
    watch.over = false;
}

// The game's clock of a frame: minutes, seconds and hundredths.
static void FrameTime(int32_t frame, char *text, size_t size)
{
    long seconds = (long)(frame / FRAMES_PER_SECOND);
    long hundredths = (long)(frame % FRAMES_PER_SECOND) * 100 / FRAMES_PER_SECOND;
    snprintf(text, size, "%ld:%02ld.%02ld", seconds / 60, seconds % 60, hundredths);
}

void ShowWatchCaption(const char *pace)
{
    if (!watch.watching)
        return;
    char caption[CAPTION_SIZE];
    int length = snprintf(caption, sizeof caption, "%s", WATCH_CAPTION);
    if (watch.over || watch.frames > 0)
        length += snprintf(caption + length, sizeof caption - (size_t)length, ": ");
    if (watch.over)
        length += snprintf(caption + length, sizeof caption - (size_t)length, "%s%s", watch.verdict,
                           watch.frames > 0 ? "; " : "");
    if (watch.frames > 0) {
        // the keys in their places, a dash for each one up
        char keys[GAME_KEY_COUNT + 1];
        for (int i = 0; i < GAME_KEY_COUNT; i++)
            keys[i] = (watch.playback.held & (1 << i)) ? GAME_KEY_LETTERS[i] : '-';
        keys[GAME_KEY_COUNT] = '\0';
        char time[32];
        FrameTime(watch.frames - 1, time, sizeof time);
        snprintf(caption + length, sizeof caption - (size_t)length, "frame %ld, %s, %s, keys %s",
                 (long)(watch.frames - 1), time, pace, keys);
    }
    if (strcmp(caption, watch.caption) == 0)
        return;
    memcpy(watch.caption, caption, sizeof caption);
    SetWindowTextA(mainWindow, caption);
}

void FinishWatching(void)
{
    FreeReplay(&watch.replay);
    free(watch.snapshots);
    watch.snapshots = nullptr;
    watch.snapshotCount = 0;
    watch.snapshotCapacity = 0;
}
