// The keys a frame reads from the player: the keyboard's and every pad's, merged once (input.cpp).
#ifndef VEKMORA_APPLIB_INPUT_H
#define VEKMORA_APPLIB_INPUT_H

#include <stdint.h>

// Called by the main loop before each frame it runs: the game keys (GAME_KEY_ bits) held now on the
// keyboard or on any pad, a key held while either holds it. The first call loads XInput when the system
// has it; without it the keyboard alone counts.
uint8_t ReadInputKeys(void);

#endif
