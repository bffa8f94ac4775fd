// The player's input as the five game keys: the keyboard as it is now and XInput's pads, through the
// controls in effect and the fire toggle, on every system.
#include "applib/input.h"

#include "applib/pad_controls.h"
#include "platform/win32.h"

typedef DWORD(WINAPI *XInputGetStateRoutine)(DWORD userIndex, XINPUT_STATE *state);

static struct {
    bool looked;
    // Null when the system has no XInput.
    XInputGetStateRoutine getState;
} xinput;

static struct {
    bool applied;
    ControlsLayout layout;
    // Each action's keys as virtual keys.
    int keyCount[GAME_KEY_COUNT];
    int virtualKeys[GAME_KEY_COUNT][CONTROLS_KEYS_MAX];
    // With the toggle: a fire control was held at the last read; firing since a press.
    bool fireWasHeld;
    bool firing;
} controls;

void ApplyControls(const ControlsLayout &layout)
{
    controls.applied = true;
    controls.layout = layout;
    for (int action = 0; action < GAME_KEY_COUNT; action++) {
        controls.keyCount[action] = layout.keyCount[action];
        for (int i = 0; i < layout.keyCount[action]; i++)
            controls.virtualKeys[action][i] = ControlsVirtualKey(layout.keys[action][i]);
    }
    // A fire control held through the change is no press.
    controls.fireWasHeld = true;
    controls.firing = false;
}

const ControlsLayout &AppliedControls(void)
{
    if (!controls.applied)
        ApplyControls(DefaultControls());
    return controls.layout;
}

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

static uint8_t PadKeys(const XINPUT_GAMEPAD &pad)
{
    const ControlsLayout &layout = controls.layout;
    uint8_t keys = 0;
    for (int action = 0; action < GAME_KEY_COUNT; action++)
        for (int i = 0; i < layout.padCount[action]; i++)
            if (PadControlHeld(pad, layout.pads[action][i]))
                keys |= (uint8_t)(1 << action);
    return keys;
}

// What the fire toggle makes of the fire controls held: a press starts firing, the next one stops it.
static uint8_t Toggled(uint8_t keys)
{
    bool held = (keys & GAME_KEY_SPACE) != 0;
    if (held && !controls.fireWasHeld)
        controls.firing = !controls.firing;
    controls.fireWasHeld = held;
    return (uint8_t)((keys & ~GAME_KEY_SPACE) | (controls.firing ? GAME_KEY_SPACE : 0));
}

uint8_t ReadInputKeys(void)
{
    AppliedControls();
    uint8_t keys = 0;
    for (int action = 0; action < GAME_KEY_COUNT; action++)
        for (int i = 0; i < controls.keyCount[action]; i++)
            if (GetAsyncKeyState(controls.virtualKeys[action][i]) & 0x8000)
                keys |= (uint8_t)(1 << action);
    LoadXInput();
    for (DWORD pad = 0; xinput.getState && pad < XUSER_MAX_COUNT; pad++) {
        XINPUT_STATE state;
        if (xinput.getState(pad, &state) == ERROR_SUCCESS)
            keys |= PadKeys(state.Gamepad);
    }
    return controls.layout.fireToggle ? Toggled(keys) : keys;
}
