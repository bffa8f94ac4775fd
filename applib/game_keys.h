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

// The keys' letters in a keys line, in bit order: "LRUDS".
extern const char GAME_KEY_LETTERS[];

// Called by the recorder just before a frame: the keys held as the game is about to read them.
uint8_t ReadGameKeys(void);

// Called by the replay player and the simulator before a frame: exactly these keys held, every other
// key released.
void HoldGameKeys(uint8_t keys);

// Called by the replay writer: the keys as letters ("-" for none) into text, which holds at least 6 bytes.
void GameKeysText(uint8_t keys, char *text);

#endif
