// The simulator's keys file: lines "FRAME KEYS" giving the keys held from that frame on.
#ifndef VEKMORA_TOOLS_SIM_KEYS_SCRIPT_H
#define VEKMORA_TOOLS_SIM_KEYS_SCRIPT_H

#include <stdint.h>

#include <string>
#include <vector>

enum : uint8_t {
    SIM_KEY_LEFT = 1,
    SIM_KEY_RIGHT = 2,
    SIM_KEY_UP = 4,
    SIM_KEY_DOWN = 8,
    SIM_KEY_SPACE = 16,
};

struct KeyChange {
    int64_t frame;
    uint8_t keys;  // SIM_KEY_ bits
};

// Called by the simulator on the keys file's text. Fills changes in frame order and returns true, or
// returns false with error naming the line and the fault.
bool ParseKeysScript(const std::string &text, std::vector<KeyChange> &changes, std::string &error);

// Where a run is in its keys file: no key is held before the first change.
struct KeysPlayback {
    size_t next = 0;  // the first change not yet reached
    uint8_t held = 0;
};

// Called once per frame, with frames in increasing order: the keys held while frameCount is frame.
uint8_t KeysAtFrame(const std::vector<KeyChange> &changes, int64_t frame, KeysPlayback &playback);

#endif
