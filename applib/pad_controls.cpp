// The pad's controls: XInput's buttons, sticks and triggers, each with its name.
#include "applib/pad_controls.h"

#include <string.h>

enum {
    // A quarter of a stick's travel: a centred stick, or one barely touched, holds nothing.
    STICK_THRESHOLD = 32768 / 4,
};

// A control's number is its index here: FindPadControl returns it and PadControlHeld takes it, so
// a new row goes together with PAD_CONTROL_COUNT. Names stay in lower case, because the search
// lowers only the text it is given. A row with PAD_AXIS_NONE is tested by its button bit, the
// others by their axis.
const PadControl PAD_CONTROLS[PAD_CONTROL_COUNT] = {
    {"pad:dpad-up", XINPUT_GAMEPAD_DPAD_UP, PAD_AXIS_NONE, 0},
    {"pad:dpad-down", XINPUT_GAMEPAD_DPAD_DOWN, PAD_AXIS_NONE, 0},
    {"pad:dpad-left", XINPUT_GAMEPAD_DPAD_LEFT, PAD_AXIS_NONE, 0},
    {"pad:dpad-right", XINPUT_GAMEPAD_DPAD_RIGHT, PAD_AXIS_NONE, 0},
    // XInput's names: A the south button, B east, X west, Y north.
    {"pad:a", XINPUT_GAMEPAD_A, PAD_AXIS_NONE, 0},
    {"pad:b", XINPUT_GAMEPAD_B, PAD_AXIS_NONE, 0},
    {"pad:x", XINPUT_GAMEPAD_X, PAD_AXIS_NONE, 0},
    {"pad:y", XINPUT_GAMEPAD_Y, PAD_AXIS_NONE, 0},
    {"pad:start", XINPUT_GAMEPAD_START, PAD_AXIS_NONE, 0},
    {"pad:back", XINPUT_GAMEPAD_BACK, PAD_AXIS_NONE, 0},
    {"pad:left-shoulder", XINPUT_GAMEPAD_LEFT_SHOULDER, PAD_AXIS_NONE, 0},
    {"pad:right-shoulder", XINPUT_GAMEPAD_RIGHT_SHOULDER, PAD_AXIS_NONE, 0},
    // The sticks pressed down.
    {"pad:left-thumb", XINPUT_GAMEPAD_LEFT_THUMB, PAD_AXIS_NONE, 0},
    {"pad:right-thumb", XINPUT_GAMEPAD_RIGHT_THUMB, PAD_AXIS_NONE, 0},
    // XInput's y grows upwards.
    {"pad:left-stick-left", 0, PAD_AXIS_LEFT_STICK_X, -1},
    {"pad:left-stick-right", 0, PAD_AXIS_LEFT_STICK_X, +1},
    {"pad:left-stick-up", 0, PAD_AXIS_LEFT_STICK_Y, +1},
    {"pad:left-stick-down", 0, PAD_AXIS_LEFT_STICK_Y, -1},
    {"pad:right-stick-left", 0, PAD_AXIS_RIGHT_STICK_X, -1},
    {"pad:right-stick-right", 0, PAD_AXIS_RIGHT_STICK_X, +1},
    {"pad:right-stick-up", 0, PAD_AXIS_RIGHT_STICK_Y, +1},
    {"pad:right-stick-down", 0, PAD_AXIS_RIGHT_STICK_Y, -1},
    {"pad:left-trigger", 0, PAD_AXIS_LEFT_TRIGGER, +1},
    {"pad:right-trigger", 0, PAD_AXIS_RIGHT_TRIGGER, +1},
};

// control indexes the table unchecked, so FindPadControl's -1 must be turned away before it gets
// here.
bool PadControlHeld(const XINPUT_GAMEPAD &pad, int control)
{
    const PadControl &held = PAD_CONTROLS[control];
    switch (held.axis) {
    case PAD_AXIS_NONE: return (pad.wButtons & held.button) != 0;
    // The direction folds both halves of an axis into one test: at -20000 the left row gives
    // 20000, over 8192, and is held, while the right row gives -20000 and is not. The product is
    // an int, so -32768 turned round fits.
    case PAD_AXIS_LEFT_STICK_X: return pad.sThumbLX * held.direction > STICK_THRESHOLD;
    case PAD_AXIS_LEFT_STICK_Y: return pad.sThumbLY * held.direction > STICK_THRESHOLD;
    case PAD_AXIS_RIGHT_STICK_X: return pad.sThumbRX * held.direction > STICK_THRESHOLD;
    case PAD_AXIS_RIGHT_STICK_Y: return pad.sThumbRY * held.direction > STICK_THRESHOLD;
    // A trigger moves one way from 0, so its direction is not read.
    case PAD_AXIS_LEFT_TRIGGER: return pad.bLeftTrigger > XINPUT_GAMEPAD_TRIGGER_THRESHOLD;
    case PAD_AXIS_RIGHT_TRIGGER: return pad.bRightTrigger > XINPUT_GAMEPAD_TRIGGER_THRESHOLD;
    }
    return false;
}

// Touches A to Z alone, whatever the locale.
static char Lower(char c)
{
    return c >= 'A' && c <= 'Z' ? (char)(c - 'A' + 'a') : c;
}

// name needs no terminator, as length bounds it; the result is the table index, or -1 when no row
// matches.
int FindPadControl(const char *name, size_t length)
{
    for (int i = 0; i < PAD_CONTROL_COUNT; i++) {
        const char *known = PAD_CONTROLS[i].name;
        size_t at = 0;
        while (at < length && known[at] != '\0' && Lower(name[at]) == known[at])
            at++;
        // Both must end together: "pad:left" stops at 8 with '-' still to come in
        // "pad:left-thumb", so a mere beginning is no match.
        if (at == length && known[at] == '\0')
            return i;
    }
    return -1;
}
