// The subset's XInput: the pads the backend reported, answered by XInputGetState, reached through the one
// module LoadLibraryA gives, for XInput's names.
#include <string.h>
#include <strings.h>

#include "platform/core/pads.h"
#include "platform/win32.h"

struct PadsState {
    bool connected[XUSER_MAX_COUNT];
    XINPUT_STATE state[XUSER_MAX_COUNT];
};

static PadsState pads;

// The names of XInput that programs load: Windows 8's and later, and the one Vista and 7 have.
static const char *const XINPUT_NAMES[] = {"xinput1_4.dll", "xinput9_1_0.dll"};

// The module XInput's names give: its address is the handle.
static HINSTANCE__ xinputModule;

void CorePadEvent(int pad, const XINPUT_GAMEPAD *gamepad)
{
    if (pad < 0 || pad >= XUSER_MAX_COUNT)
        return;
    if (!gamepad) {
        pads.connected[pad] = false;
        return;
    }
    XINPUT_STATE &state = pads.state[pad];
    if (!pads.connected[pad] || memcmp(&state.Gamepad, gamepad, sizeof *gamepad) != 0)
        state.dwPacketNumber++;
    state.Gamepad = *gamepad;
    pads.connected[pad] = true;
}

DWORD WINAPI XInputGetState(DWORD userIndex, XINPUT_STATE *state)
{
    if (userIndex >= XUSER_MAX_COUNT || !state || !pads.connected[userIndex])
        return ERROR_DEVICE_NOT_CONNECTED;
    *state = pads.state[userIndex];
    return ERROR_SUCCESS;
}

HMODULE WINAPI LoadLibraryA(LPCSTR name)
{
    for (const char *xinputName : XINPUT_NAMES)
        if (name && strcasecmp(name, xinputName) == 0)
            return &xinputModule;
    return nullptr;
}

FARPROC WINAPI GetProcAddress(HMODULE module, LPCSTR name)
{
    // A name below 65536 is an ordinal, which no routine here has.
    if (module != &xinputModule || (uintptr_t)name < 0x10000 || strcmp(name, "XInputGetState") != 0)
        return nullptr;
    // Through the type that matches every routine, as FARPROC's callers cast it back.
    return reinterpret_cast<FARPROC>(reinterpret_cast<void (*)(void)>(XInputGetState));
}
