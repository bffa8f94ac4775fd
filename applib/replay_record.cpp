// The recorder: the seed, the keys as they change, a check every 60th frame and an end line, written as
// the run goes so that a killed game leaves a replay cut at its last second.
#include "applib/replay_record.h"

#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include "applib/game_keys.h"
#include "applib/renderer.h"
#include "applib/replay_text.h"
#include "applib/say.h"
#include "applib/state_hash.h"
#include "base/program_options.h"
#include "game/game.h"
#include "platform/win32.h"

enum {
    // Lines gathered between writes: a second of keys changing every frame fits many times over.
    PENDING_SIZE = 8192,
};

static struct {
    HANDLE file;  // null while nothing is recorded
    char path[OPTION_PATH_MAX + 1];
    bool started;  // the header is in
    int32_t frames;  // frames recorded so far
    uint8_t held;  // the keys of the last keys line
    size_t pendingLength;
    char pending[PENDING_SIZE];
} recorder;

static const char *FailureWords(DWORD error)
{
    switch (error) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return "the disk is full";
    case ERROR_ACCESS_DENIED: return "access is denied";
    case ERROR_FILE_EXISTS: return "the file exists";
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND: return "its folder does not exist";
    case ERROR_FILE_TOO_LARGE: return "the file is too large";
    default: return "the system refuses it";
    }
}

// Said once: the replay cannot be created or written (what), and the run goes on unrecorded. While the game
// plays, a notice that stops nothing; a box once its window is gone.
static void SayUnrecorded(const char *what)
{
    static char problem[sizeof recorder.path + 128];
    snprintf(problem, sizeof problem, "cannot %s the replay %s (%s); the run goes on unrecorded", what,
             recorder.path, FailureWords(GetLastError()));
    SayNotice(mainWindow, problem);
}

// Said once: the file is closed and the run goes on unrecorded.
static void GiveUp(const char *what)
{
    SayUnrecorded(what);
    CloseHandle(recorder.file);
    recorder.file = nullptr;
}

static void WriteOut(void)
{
    if (recorder.file == nullptr || recorder.pendingLength == 0)
        return;
    DWORD written = 0;
    BOOL wrote = WriteFile(recorder.file, recorder.pending, (DWORD)recorder.pendingLength, &written, nullptr);
    recorder.pendingLength = 0;
    if (!wrote || written == 0)
        GiveUp("write");
}

static void Gather(const char *line, int length)
{
    if (recorder.pendingLength + (size_t)length > PENDING_SIZE)
        WriteOut();
    memcpy(recorder.pending + recorder.pendingLength, line, (size_t)length);
    recorder.pendingLength += (size_t)length;
}

// The seed is the generator's state as the first frame starts: the game takes it once, from the clock, as
// the recording starts. It is written out at once, so that a game killed in its first second leaves a
// replay that reads.
static void StartOnce(void)
{
    if (recorder.started)
        return;
    char line[REPLAY_WRITTEN_LINE_SIZE];
    StartGameOnce();
    Gather(line, ReplayHeaderLines(RandomState(), line));
    WriteOut();
    recorder.started = true;
}

void StartRecording(const char *path)
{
    snprintf(recorder.path, sizeof recorder.path, "%s", path);
    HANDLE file = CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                              nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        SayUnrecorded("create");
        return;
    }
    StartRecordingInto(file, path);
}

void StartRecordingInto(HANDLE file, const char *path)
{
    snprintf(recorder.path, sizeof recorder.path, "%s", path);
    recorder.file = file;
    StartOnce();
}

void RecordBeforeFrame(uint8_t keys)
{
    if (recorder.file == nullptr)
        return;
    StartOnce();
    // before its first keys line a replay holds no key
    if (keys != recorder.held) {
        char line[REPLAY_WRITTEN_LINE_SIZE];
        Gather(line, ReplayKeysLine(recorder.frames, keys, line));
        recorder.held = keys;
    }
}

void RecordAfterFrame(void)
{
    if (recorder.file == nullptr)
        return;
    recorder.frames++;
    if (recorder.frames % REPLAY_CHECK_PERIOD == 0) {
        char line[REPLAY_WRITTEN_LINE_SIZE];
        Gather(line, ReplayCheckLine(recorder.frames - 1, GameStateHash(), line));
        WriteOut();
    }
    // the format holds no more frames: the replay ends here and the run goes on unrecorded
    if (recorder.frames == REPLAY_FRAMES_MAX)
        FinishRecording();
}

void RecordPause(void)
{
    WriteOut();
}

void FinishRecording(void)
{
    if (recorder.file == nullptr)
        return;
    StartOnce();
    char line[REPLAY_WRITTEN_LINE_SIZE];
    Gather(line, ReplayEndLine(recorder.frames, GameStateHash(), line));
    WriteOut();
    if (recorder.file != nullptr && !FlushFileBuffers(recorder.file)) {
        GiveUp("sync");
        return;
    }
    if (recorder.file != nullptr)
        CloseHandle(recorder.file);
    recorder.file = nullptr;
}
