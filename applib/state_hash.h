// The one hash of the game's state that replays check: the recorder, the simulator and the browser.
#ifndef VEKMORA_APPLIB_STATE_HASH_H
#define VEKMORA_APPLIB_STATE_HASH_H

#include <stdint.h>

// Called after a frame by the recorder and the replay players: FNV-1a (64 bits) over the generator's
// state and every global of the game, each value as little-endian bytes in a fixed order, so every
// build (64-bit, 32-bit Windows, wasm32) gets the same number for the same state.
uint64_t GameStateHash(void);

#endif
