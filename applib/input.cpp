// The player's input as the five game keys: the keyboard as it is now, and XInput's pads through the one
// pad table, on every system.
#include "applib/input.h"

#include "applib/game_keys.h"
#include "platform/win32.h"

enum {
    // A quarter of a stick's travel: a centred stick, or one barely touched, holds nothing.
    STICK_THRESHOLD = 32768 / 4,
};

enum PadAxis {
    AXIS_LEFT_STICK_X,
    AXIS_LEFT_STICK_Y,
    AXIS_RIGHT_TRIGGER,
};

// The pad table: each game key, and the button and the axis (in its direction) that hold it.
static const struct PadControl {
    uint8_t key;
    WORD button;
    PadAxis axis;
    int direction;
} PAD_TABLE[] = {
    {GAME_KEY_LEFT, XINPUT_GAMEPAD_DPAD_LEFT, AXIS_LEFT_STICK_X, -1},
    {GAME_KEY_RIGHT, XINPUT_GAMEPAD_DPAD_RIGHT, AXIS_LEFT_STICK_X, +1},
    // XInput's y grows upwards.
    {GAME_KEY_UP, XINPUT_GAMEPAD_DPAD_UP, AXIS_LEFT_STICK_Y, +1},
    {GAME_KEY_DOWN, XINPUT_GAMEPAD_DPAD_DOWN, AXIS_LEFT_STICK_Y, -1},
    {GAME_KEY_SPACE, XINPUT_GAMEPAD_A, AXIS_RIGHT_TRIGGER, +1},
};

typedef DWORD(WINAPI *XInputGetStateRoutine)(DWORD userIndex, XINPUT_STATE *state);

static struct {
    bool looked;
    // Null when the system has no XInput.
    XInputGetStateRoutine getState;
} xinput;

// Windows 8 and later have xinput1_4.dll, Vista and 7 xinput9_1_0.dll. Looked for once; the module stays
// loaded for the program's life.
static void LoadXInput(void)
{
    if (xinput.looked)
        return;
    xinput.looked = true;
    HMODULE module = LoadLibraryA("xinput1_4.dll");
    if (!module)
        module = LoadLibraryA("xinput9_1_0.dll");
    if (!module)
        return;
    FARPROC routine = GetProcAddress(module, "XInputGetState");
    // Through the type that matches every routine, back to the one it is.
    xinput.getState = reinterpret_cast<XInputGetStateRoutine>(reinterpret_cast<void (*)(void)>(routine));
}

static bool AxisPast(const XINPUT_GAMEPAD &pad, PadAxis axis, int direction)
{
    switch (axis) {
    case AXIS_LEFT_STICK_X: return pad.sThumbLX * direction > STICK_THRESHOLD;
    case AXIS_LEFT_STICK_Y: return pad.sThumbLY * direction > STICK_THRESHOLD;
    case AXIS_RIGHT_TRIGGER: return pad.bRightTrigger > XINPUT_GAMEPAD_TRIGGER_THRESHOLD;
    }
    return false;
}

static uint8_t PadKeys(const XINPUT_GAMEPAD &pad)
{
    uint8_t keys = 0;
    for (const PadControl &control : PAD_TABLE)
        if ((pad.wButtons & control.button) || AxisPast(pad, control.axis, control.direction))
            keys |= control.key;
    return keys;
}

uint8_t ReadInputKeys(void)
{
    uint8_t keys = 0;
    for (int i = 0; i < GAME_KEY_COUNT; i++)
        if (GetAsyncKeyState(GAME_KEY_VIRTUAL[i]) & 0x8000)
            keys |= (uint8_t)(1 << i);
    LoadXInput();
    for (DWORD pad = 0; xinput.getState && pad < XUSER_MAX_COUNT; pad++) {
        XINPUT_STATE state;
        if (xinput.getState(pad, &state) == ERROR_SUCCESS)
            keys |= PadKeys(state.Gamepad);
    }
    return keys;
}
