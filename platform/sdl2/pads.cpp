// Gamepads through SDL's game controllers: the D-pad and left stick hold the arrows, the south button and
// the right trigger hold the space bar.
#include <SDL.h>

#include "platform/sdl2/video.h"
#include "platform/win32.h"

enum {
    MAX_PADS = 8,
    // About a quarter of the stick's travel, as common pads need so a centred stick holds nothing.
    STICK_DEAD_ZONE = 8000,
    // About an eighth of the trigger's travel.
    TRIGGER_THRESHOLD = 4000,
};

enum PadKeyBit {
    PAD_LEFT = 1 << 0,
    PAD_RIGHT = 1 << 1,
    PAD_UP = 1 << 2,
    PAD_DOWN = 1 << 3,
    PAD_FIRE = 1 << 4,
};

const int PAD_KEYS[5] = {VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN, VK_SPACE};

struct PadsState {
    bool started;
    SDL_GameController *pads[MAX_PADS];
};

static PadsState pads;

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
        for (int i = 0; i < MAX_PADS; i++) {
            if (!pads.pads[i]) {
                pads.pads[i] = SDL_GameControllerOpen(event->cdevice.which);
                return;
            }
        }
    } else if (event->type == SDL_CONTROLLERDEVICEREMOVED) {
        for (int i = 0; i < MAX_PADS; i++) {
            SDL_GameController *pad = pads.pads[i];
            if (pad && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)) == event->cdevice.which) {
                SDL_GameControllerClose(pad);
                pads.pads[i] = nullptr;
            }
        }
    }
}

static unsigned HeldByPad(SDL_GameController *pad)
{
    unsigned held = 0;
    int stickX = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX);
    int stickY = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTY);
    if (SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_DPAD_LEFT) || stickX < -STICK_DEAD_ZONE)
        held |= PAD_LEFT;
    if (SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_DPAD_RIGHT) || stickX > STICK_DEAD_ZONE)
        held |= PAD_RIGHT;
    if (SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_DPAD_UP) || stickY < -STICK_DEAD_ZONE)
        held |= PAD_UP;
    if (SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_DPAD_DOWN) || stickY > STICK_DEAD_ZONE)
        held |= PAD_DOWN;
    if (SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_A) ||
        SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT) > TRIGGER_THRESHOLD)
        held |= PAD_FIRE;
    return held;
}

unsigned PadsHeldKeys(void)
{
    if (!pads.started)
        return 0;
    unsigned held = 0;
    for (int i = 0; i < MAX_PADS; i++)
        if (pads.pads[i])
            held |= HeldByPad(pads.pads[i]);
    return held;
}
