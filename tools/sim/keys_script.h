// The simulator's keys file: lines "FRAME KEYS" giving the keys held from that run frame on.
#ifndef VEKMORA_TOOLS_SIM_KEYS_SCRIPT_H
#define VEKMORA_TOOLS_SIM_KEYS_SCRIPT_H

#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

#include "applib/game_keys.h"

// A keys file's keys are a replay's.
enum : uint8_t {
    SIM_KEY_LEFT = GAME_KEY_LEFT,
    SIM_KEY_RIGHT = GAME_KEY_RIGHT,
    SIM_KEY_UP = GAME_KEY_UP,
    SIM_KEY_DOWN = GAME_KEY_DOWN,
    SIM_KEY_SPACE = GAME_KEY_SPACE,
};

// A longer line is refused rather than gathered, so any input is read in bounded memory.
static const size_t KEYS_LINE_MAX = 4096;

struct KeyChange {
    int64_t frame;
    uint8_t keys;  // SIM_KEY_ bits
};

// A keys file read piece by piece, as it arrives from a file or a pipe.
struct KeysReader {
    std::vector<KeyChange> changes;  // in frame order
    // Changes from this frame on are checked but not kept: the run ends before them.
    int64_t keepBefore = INT64_MAX;
    uint64_t lineNumber = 0;  // lines finished so far
    int64_t lastFrame = -1;
    std::string line;  // the unfinished line
};

// Called on each piece of the file in order. False with error naming the line and its fault.
bool ReadKeys(KeysReader &reader, const char *bytes, size_t size, std::string &error);

// Called at the end of the file, for a last line without its newline.
bool FinishKeys(KeysReader &reader, std::string &error);

// Called by the simulator: reads the file (or FIFO) at path into changes, keeping those
// before frame keepBefore. False with error, which names the file, on a fault or when it cannot be read.
bool ReadKeysFile(const std::string &path, int64_t keepBefore, std::vector<KeyChange> &changes, std::string &error);

// Called by the tests and the fuzzer on a whole file's text.
bool ParseKeysScript(const std::string &text, std::vector<KeyChange> &changes, std::string &error);

// Where a run is in its keys file: no key is held before the first change.
struct KeysPlayback {
    size_t next = 0;  // the first change not yet reached
    uint8_t held = 0;
};

// Called once per frame, with frames in increasing order: the keys held in that frame of the run.
uint8_t KeysAtFrame(const std::vector<KeyChange> &changes, int64_t frame, KeysPlayback &playback);

#endif
