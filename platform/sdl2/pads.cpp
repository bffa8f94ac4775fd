// Gamepads through SDL's game controllers, reported to the core as XInput's controllers: every button, both
// sticks with y turned upwards, both triggers.
#include <SDL.h>

#include "platform/core/pads.h"
#include "platform/sdl2/pads.h"
#include "platform/win32.h"

struct PadsState {
    bool started;
    // Each pad in the XInput controller place it reports to.
    SDL_GameController *pads[XUSER_MAX_COUNT];
};

static PadsState pads;

static const struct {
    SDL_GameControllerButton button;
    WORD bit;
} BUTTONS[] = {
    {SDL_CONTROLLER_BUTTON_DPAD_UP, XINPUT_GAMEPAD_DPAD_UP},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, XINPUT_GAMEPAD_DPAD_DOWN},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, XINPUT_GAMEPAD_DPAD_LEFT},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, XINPUT_GAMEPAD_DPAD_RIGHT},
    {SDL_CONTROLLER_BUTTON_START, XINPUT_GAMEPAD_START},
    {SDL_CONTROLLER_BUTTON_BACK, XINPUT_GAMEPAD_BACK},
    {SDL_CONTROLLER_BUTTON_LEFTSTICK, XINPUT_GAMEPAD_LEFT_THUMB},
    {SDL_CONTROLLER_BUTTON_RIGHTSTICK, XINPUT_GAMEPAD_RIGHT_THUMB},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, XINPUT_GAMEPAD_LEFT_SHOULDER},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, XINPUT_GAMEPAD_RIGHT_SHOULDER},
    // SDL names the face buttons by place as XInput does: A is the south one.
    {SDL_CONTROLLER_BUTTON_A, XINPUT_GAMEPAD_A},
    {SDL_CONTROLLER_BUTTON_B, XINPUT_GAMEPAD_B},
    {SDL_CONTROLLER_BUTTON_X, XINPUT_GAMEPAD_X},
    {SDL_CONTROLLER_BUTTON_Y, XINPUT_GAMEPAD_Y},
};

void PadsStart(void)
{
    // The pump reads the pads itself: SDL's own updates would turn every wait for events into polling
    // once a pad is attached. A pad held while another window had the focus is still seen when it is back.
    SDL_SetHint(SDL_HINT_AUTO_UPDATE_JOYSTICKS, "0");
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    pads.started = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (pads.started)
        SDL_GameControllerUpdate();
}

void PadsUpdate(void)
{
    if (pads.started)
        SDL_GameControllerUpdate();
}

void PadsDeviceEvent(const SDL_Event *event)
{
    if (event->type == SDL_CONTROLLERDEVICEADDED) {
        // A pad past XInput's four places is not opened.
        for (SDL_GameController *&pad : pads.pads) {
            if (!pad) {
                pad = SDL_GameControllerOpen(event->cdevice.which);
                return;
            }
        }
    } else if (event->type == SDL_CONTROLLERDEVICEREMOVED) {
        for (SDL_GameController *&pad : pads.pads) {
            if (pad && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)) == event->cdevice.which) {
                SDL_GameControllerClose(pad);
                pad = nullptr;
            }
        }
    }
}

// SDL's stick y grows downwards, XInput's upwards; SDL's most negative value has no opposite.
static SHORT Upwards(Sint16 y)
{
    return y == SDL_JOYSTICK_AXIS_MIN ? (SHORT)SDL_JOYSTICK_AXIS_MAX : (SHORT)-y;
}

// SDL's triggers go from 0 to 32767, XInput's from 0 to 255.
static BYTE TriggerByte(Sint16 value)
{
    return value <= 0 ? 0 : (BYTE)(value >> 7);
}

static XINPUT_GAMEPAD Gamepad(SDL_GameController *pad)
{
    XINPUT_GAMEPAD gamepad = {};
    for (const auto &button : BUTTONS)
        if (SDL_GameControllerGetButton(pad, button.button))
            gamepad.wButtons |= button.bit;
    gamepad.bLeftTrigger = TriggerByte(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERLEFT));
    gamepad.bRightTrigger = TriggerByte(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT));
    gamepad.sThumbLX = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX);
    gamepad.sThumbLY = Upwards(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTY));
    gamepad.sThumbRX = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_RIGHTX);
    gamepad.sThumbRY = Upwards(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_RIGHTY));
    return gamepad;
}

void PadsReport(void)
{
    for (int i = 0; i < XUSER_MAX_COUNT; i++) {
        if (!pads.pads[i]) {
            CorePadEvent(i, nullptr);
            continue;
        }
        XINPUT_GAMEPAD gamepad = Gamepad(pads.pads[i]);
        CorePadEvent(i, &gamepad);
    }
}
