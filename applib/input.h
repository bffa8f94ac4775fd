// The keys a frame reads from the player: the keyboard's and every pad's, through the controls in effect,
// merged once (input.cpp).
#ifndef VEKMORA_APPLIB_INPUT_H
#define VEKMORA_APPLIB_INPUT_H

#include <stdint.h>

#include "applib/controls.h"

// Called by the main loop before each frame it runs: the game keys (GAME_KEY_ bits) the controls make of
// the keys held now on the keyboard (GetAsyncKeyState) and on any pad: an action is held while any of its
// keys or pad controls is, or, with the fire toggle, fire from one press of a fire control to the next.
// The first call loads XInput when the system has it; without it the keyboard alone counts. Until
// ApplyControls the defaults are in effect.
uint8_t ReadInputKeys(void);

// Called once the controls are read (WinMain, the browser's panel): the layout in effect from the next
// frame on, its keys' virtual keys as the keyboard layout has them now; firing stops.
void ApplyControls(const ControlsLayout &layout);

// The layout in effect.
const ControlsLayout &AppliedControls(void);

#endif
