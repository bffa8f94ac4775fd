// Any keys held through SetKeyboardState, as the real and the headless systems both read it.
#include "tools/sim/hold_keys.h"

#include "platform/win32.h"

void HoldKeys(const int *virtualKeys, size_t count)
{
    BYTE state[256] = {};
    for (size_t i = 0; i < count; i++)
        state[virtualKeys[i] & 0xFF] = 0x80;
    SetKeyboardState(state);
}
