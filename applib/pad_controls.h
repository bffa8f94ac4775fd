// A pad's controls by name, as XInput has them: its buttons, and its sticks and triggers past their
// thresholds (the one pad table every build reads pads through).
#ifndef VEKMORA_APPLIB_PAD_CONTROLS_H
#define VEKMORA_APPLIB_PAD_CONTROLS_H

#include <stddef.h>

#include "platform/win32.h"

enum PadAxis {
    PAD_AXIS_NONE,
    PAD_AXIS_LEFT_STICK_X,
    PAD_AXIS_LEFT_STICK_Y,
    PAD_AXIS_RIGHT_STICK_X,
    PAD_AXIS_RIGHT_STICK_Y,
    PAD_AXIS_LEFT_TRIGGER,
    PAD_AXIS_RIGHT_TRIGGER,
};

// One control: a button (an XINPUT_GAMEPAD_ bit), or an axis in its direction (+1, or -1: left or down).
struct PadControl {
    const char *name;
    WORD button;
    PadAxis axis;
    int direction;
};

enum { PAD_CONTROL_COUNT = 24 };

extern const PadControl PAD_CONTROLS[PAD_CONTROL_COUNT];

// Called by the input once per frame for each control of the layout: the control is held on pad. A stick
// holds past a quarter of its travel, a trigger past XINPUT_GAMEPAD_TRIGGER_THRESHOLD.
bool PadControlHeld(const XINPUT_GAMEPAD &pad, int control);

// Called by the controls' reader: the index in PAD_CONTROLS of the control named name (length bytes,
// "pad:a", any case), or -1.
int FindPadControl(const char *name, size_t length);

#endif
