// What a backend calls, from BackendPumpEvents, to report its gamepads to the subset's XInput (pads.cpp).
#ifndef VEKMORA_PLATFORM_CORE_PADS_H
#define VEKMORA_PLATFORM_CORE_PADS_H

#include "platform/win32.h"

// Called after each pump for every controller 0 to XUSER_MAX_COUNT - 1: its state now, in XInput's terms
// (y upwards), or null while no pad is there, so a pad that vanished holds nothing. XInputGetState then
// answers with it.
void CorePadEvent(int pad, const XINPUT_GAMEPAD *gamepad);

#endif
