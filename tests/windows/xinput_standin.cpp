// A stand-in for XInput's DLL in the Windows check: the game loads it as xinput1_4.dll (or xinput9_1_0.dll)
// from beside itself, and its pads are what the file VEKMORA_PAD_FILE names says at each call, so the
// check decides when a pad changes and waits for what the game does with it.
//
// The file: a line per connected controller, "INDEX BUTTONS LX LY RT" (BUTTONS the XINPUT_GAMEPAD_ bits in
// hexadecimal, the left stick's axes, the right trigger); a controller without a line is not connected, and
// so is every controller while the file is missing. The check replaces the file whole (by renaming).
#include <stdio.h>
#include <stdlib.h>

#include "platform/win32.h"

// The state the file gives controller index: false when it has no line for it.
static bool ReadPad(DWORD index, XINPUT_GAMEPAD *pad)
{
    const char *name = getenv("VEKMORA_PAD_FILE");
    FILE *file = name ? fopen(name, "r") : nullptr;
    if (!file)
        return false;
    bool found = false;
    unsigned long line, buttons;
    long stickX, stickY, trigger;
    while (!found && fscanf(file, "%lu %lx %ld %ld %ld", &line, &buttons, &stickX, &stickY, &trigger) == 5) {
        if (line != index)
            continue;
        found = true;
        *pad = {};
        pad->wButtons = (WORD)buttons;
        pad->sThumbLX = (SHORT)stickX;
        pad->sThumbLY = (SHORT)stickY;
        pad->bRightTrigger = (BYTE)trigger;
    }
    fclose(file);
    return found;
}

extern "C" __declspec(dllexport) DWORD WINAPI XInputGetState(DWORD index, XINPUT_STATE *state)
{
    // What the state was last time, so that the packet number changes with it as XInput's does.
    static XINPUT_GAMEPAD last[XUSER_MAX_COUNT];
    static DWORD packet[XUSER_MAX_COUNT];
    XINPUT_GAMEPAD pad;
    if (index >= XUSER_MAX_COUNT || !ReadPad(index, &pad))
        return ERROR_DEVICE_NOT_CONNECTED;
    XINPUT_GAMEPAD &before = last[index];
    if (pad.wButtons != before.wButtons || pad.sThumbLX != before.sThumbLX || pad.sThumbLY != before.sThumbLY ||
        pad.bRightTrigger != before.bRightTrigger)
        packet[index]++;
    before = pad;
    state->dwPacketNumber = packet[index];
    state->Gamepad = pad;
    return ERROR_SUCCESS;
}
