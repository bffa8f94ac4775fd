// The five keys the game reads, as one byte: the bits replays and the simulator's keys files share.
#ifndef VEKMORA_APPLIB_GAME_KEYS_H
#define VEKMORA_APPLIB_GAME_KEYS_H

#include <stdint.h>

enum : uint8_t {
    GAME_KEY_LEFT = 1,
    GAME_KEY_RIGHT = 2,
    GAME_KEY_UP = 4,
    GAME_KEY_DOWN = 8,
    GAME_KEY_SPACE = 16,
    GAME_KEY_ALL = 31,
};

enum { GAME_KEY_COUNT = 5 };

// The keys' letters in a keys line, in bit order: "LRUDS".
extern const char GAME_KEY_LETTERS[];

// The keys' VK_ codes, in bit order: bit i is GAME_KEY_VIRTUAL[i].
extern const int GAME_KEY_VIRTUAL[GAME_KEY_COUNT];

// Called by the frame step before each frame: the five keys held exactly as keys has them, for the game's
// GetKeyState; every other key keeps its state.
void HoldGameKeys(uint8_t keys);

// Called by the replay writer: the keys as letters ("-" for none) into text, which holds at least 6 bytes.
void GameKeysText(uint8_t keys, char *text);

#endif
