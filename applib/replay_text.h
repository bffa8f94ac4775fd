// The replay file, text: a header (format, rules, seed), then the keys as a keys file has them, checks and
// an end line. A keys file is that body without the header.
#ifndef VEKMORA_APPLIB_REPLAY_TEXT_H
#define VEKMORA_APPLIB_REPLAY_TEXT_H

#include <stddef.h>
#include <stdint.h>

enum {
    // A longer line is refused rather than gathered, so any input is read in bounded memory.
    REPLAY_LINE_MAX = 4096,
    // A check line follows every REPLAY_CHECK_PERIOD-th frame: frames 59, 119, ...
    REPLAY_CHECK_PERIOD = 60,
    // Frames are numbered 0 to 2147483646; a replay or a run holds at most 2147483647 of them.
    REPLAY_FRAMES_MAX = 2147483647,
    // Room for any one line the writer makes (the header's lines together), with its newline and
    // terminating zero.
    REPLAY_WRITTEN_LINE_SIZE = 64,
    // Room for the reader's messages.
    REPLAY_ERROR_SIZE = 1024,
    // Room for a verdict.
    REPLAY_VERDICT_SIZE = 96,
};

// The writer's lines, each with its newline, into text (REPLAY_WRITTEN_LINE_SIZE bytes); the length is
// returned. Called by the recorder, and by the tests that make replays. The header names this program's
// rules.
int ReplayHeaderLines(uint32_t seed, char *text);
int ReplayKeysLine(int32_t frame, uint8_t keys, char *text);
int ReplayCheckLine(int32_t frame, uint64_t hash, char *text);
int ReplayEndLine(int32_t frames, uint64_t hash, char *text);

struct ReplayKeyChange {
    int32_t frame;
    uint8_t keys;  // GAME_KEY_ bits, held from frame on
};

struct ReplayCheck {
    int32_t frame;
    uint64_t hash;  // GameStateHash after that frame
};

// A replay or a keys file as read: everything it says, in frame order.
struct Replay {
    // The game's rules it was made with (GAME_RULES_VERSION then): its rules line's, else 1.
    uint32_t rules;
    uint32_t seed;
    ReplayKeyChange *changes;
    size_t changeCount;
    ReplayCheck *checks;
    size_t checkCount;
    // An end line was read: frames and endHash are its; else the replay is cut and frames is as far as its
    // lines reach.
    bool ended;
    int32_t frames;
    uint64_t endHash;
};

// A replay file read piece by piece, as it arrives from a file or a pipe; zero it to start, or start it
// with StartKeysReader.
struct ReplayReader {
    Replay replay;
    int stage;  // what the next line must be: header, rules or seed, seed, body, nothing after the end
    bool keysFile;
    // In a keys file, keys and checks from this frame on are read but not kept: the run ends before them.
    int64_t keepBefore;
    bool outOfMemory;  // the fault is that memory ran out
    uint64_t lineNumber;  // lines finished so far
    // The frames the keys lines and the checks reach so far: the last one's frame + 1, 0 before any.
    int64_t keysReach;
    int64_t checksReach;
    size_t changeCapacity;
    size_t checkCapacity;
    size_t lineLength;
    char line[REPLAY_LINE_MAX];
    // The line being gathered is zero bytes past the length limit, after the seed: what a crash leaves at a
    // cut replay's end, which is left out as a cut line is unless anything else follows.
    bool zeroTail;
};

// Called instead of zeroing, to read a keys file: the body alone, named "keys file" in messages, its last
// line read even without its newline.
void StartKeysReader(ReplayReader *reader, int64_t keepBefore);

// Called on each piece of the file in order. False with error (REPLAY_ERROR_SIZE bytes) naming the line
// and its fault.
bool ReadReplay(ReplayReader *reader, const char *bytes, size_t size, char *error);

// Called at the end of the file. A replay's last line without its newline was cut short and is left out;
// without an end line the replay is cut, and reaches as far as its last keys or check line.
bool FinishReplay(ReplayReader *reader, char *error);

// What reading a file came to.
enum ReplayFileResult {
    REPLAY_FILE_READ,
    REPLAY_FILE_REFUSED,  // it cannot be read or is malformed
    REPLAY_FILE_NO_MEMORY,
};

// Called by the window's player and the simulator: reads the replay at path into replay. On a failure
// error names the file and why.
ReplayFileResult ReadReplayFile(const char *path, Replay *replay, char *error);

// Called by the simulator and the benchmarks: reads the keys file (or FIFO) at path into keys, keeping the
// changes before frame keepBefore. On a failure error names the file and why.
ReplayFileResult ReadKeysFile(const char *path, int64_t keepBefore, Replay *keys, char *error);

// Releases what a reader or a file's reading kept; a zeroed replay may be freed.
void FreeReplay(Replay *replay);

// Where a replay's playback is: the next change and check not yet reached; zero it to start.
struct ReplayPlayback {
    size_t nextChange;
    size_t nextCheck;
    uint8_t held;
};

// Called before each frame, frames in increasing order from 0: the keys the replay holds in it.
uint8_t ReplayKeysAt(const Replay *replay, ReplayPlayback *playback, int32_t frame);

// Called before the first frame (framesRun 0) and after each one (framesRun frames have run): whether
// the replay checks the state there (a check of frame framesRun - 1, or its end), so that a hash is due.
bool ReplayWantsHash(const Replay *replay, const ReplayPlayback *playback, int64_t framesRun);
// Called where a hash is due, with the hash of the state: false when the replay's check or end there
// says otherwise.
bool ReplayHashMatches(const Replay *replay, ReplayPlayback *playback, int64_t framesRun, uint64_t hash);

// True when the replay was made with other rules than this program's: its frames cannot be played again,
// so none is, and the verdict says so instead of a desync.
bool ReplayRulesDiffer(const Replay *replay);

// How a replay's playing ended.
enum ReplayOutcome {
    REPLAY_VERIFIED,
    REPLAY_CUT,  // verified as far as it goes
    REPLAY_DESYNC,
    REPLAY_OTHER_RULES,
};

// Called by the window's watcher and the simulator when the playing is over (at once for a replay of other
// rules): its outcome, and its words into text (REPLAY_VERDICT_SIZE bytes). desyncAfter is the frames run
// when a check failed, or -1.
ReplayOutcome ReplayVerdict(const Replay *replay, int64_t desyncAfter, char *text);

#endif
