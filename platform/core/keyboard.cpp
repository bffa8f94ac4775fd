// Owns the key state: one byte per virtual key, bit 0x80 down, bit 0x01 toggled, as Win32 keeps it; once as
// the key messages taken have left it (GetKeyState), once as the backend last reported it (GetAsyncKeyState).
#include <string.h>

#include "platform/core/keyboard.h"
#include "platform/key_list.h"
#include "platform/win32.h"

enum {
    KEY_COUNT = 256,
    KEY_DOWN = 0x80,
    KEY_TOGGLED = 0x01,
};

static BYTE keyState[KEY_COUNT];
// Only bit KEY_DOWN is kept: the program asks the physical state for nothing else.
static BYTE asyncKeyState[KEY_COUNT];

void CoreSetKeyDown(int virtualKey, bool down)
{
    if (virtualKey < 0 || virtualKey >= KEY_COUNT)
        return;
    BYTE state = keyState[virtualKey];
    // The toggle flips on each press, not on auto-repeat while the key stays down.
    if (down && !(state & KEY_DOWN))
        state ^= KEY_TOGGLED;
    keyState[virtualKey] = down ? (BYTE)(state | KEY_DOWN) : (BYTE)(state & ~KEY_DOWN);
}

// The keys with a left and a right one: the generic key, then each side's.
static const int SIDED_KEYS[][3] = {
    {VK_SHIFT, VK_LSHIFT, VK_RSHIFT},
    {VK_CONTROL, VK_LCONTROL, VK_RCONTROL},
    {VK_MENU, VK_LMENU, VK_RMENU},
};

int CoreMessageKey(int virtualKey)
{
    for (const int *sided : SIDED_KEYS)
        if (virtualKey == sided[1] || virtualKey == sided[2])
            return sided[0];
    return virtualKey;
}

void CoreSetAsyncKeyDown(int virtualKey, bool down)
{
    if (virtualKey < 0 || virtualKey >= KEY_COUNT)
        return;
    asyncKeyState[virtualKey] = down ? KEY_DOWN : 0;
    // The generic key is down while either side is.
    for (const int *sided : SIDED_KEYS)
        if (virtualKey == sided[1] || virtualKey == sided[2])
            asyncKeyState[sided[0]] = (BYTE)((asyncKeyState[sided[1]] | asyncKeyState[sided[2]]) & KEY_DOWN);
}

short WINAPI GetKeyState(int virtualKey)
{
    if (virtualKey < 0 || virtualKey >= KEY_COUNT)
        return 0;
    BYTE state = keyState[virtualKey];
    // A down key reads as a negative SHORT, its whole high byte set.
    unsigned short result = (state & KEY_DOWN) ? 0xFF80 : 0;
    result |= state & KEY_TOGGLED;
    return (short)result;
}

short WINAPI GetAsyncKeyState(int virtualKey)
{
    if (virtualKey < 0 || virtualKey >= KEY_COUNT)
        return 0;
    // Down is the most significant bit alone.
    return (asyncKeyState[virtualKey] & KEY_DOWN) ? (short)0x8000 : 0;
}

BOOL WINAPI GetKeyboardState(LPBYTE state)
{
    if (!state)
        return FALSE;
    memcpy(state, keyState, sizeof keyState);
    return TRUE;
}

BOOL WINAPI SetKeyboardState(LPBYTE state)
{
    if (!state)
        return FALSE;
    memcpy(keyState, state, sizeof keyState);
    return TRUE;
}

UINT WINAPI MapVirtualKeyA(UINT code, UINT mapType)
{
    if (mapType != MAPVK_VSC_TO_VK || code == 0)
        return 0;
    for (const KeyEntry &key : KEY_LIST)
        if ((UINT)key.scanCode == code)
            return (UINT)key.virtualKey;
    return 0;
}
