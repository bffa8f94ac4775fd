// The key state set through SetKeyboardState, as the real and the headless systems both read it.
#include "tools/sim/hold_keys.h"

#include "platform/win32.h"
#include "tools/sim/keys_script.h"

void HoldKeys(const int *virtualKeys, size_t count)
{
    BYTE state[256] = {};
    for (size_t i = 0; i < count; i++)
        state[virtualKeys[i] & 0xFF] = 0x80;
    SetKeyboardState(state);
}

void HoldScriptKeys(uint8_t scriptKeys)
{
    static const struct {
        uint8_t bit;
        int virtualKey;
    } KEY_MAP[] = {
        {SIM_KEY_LEFT, VK_LEFT}, {SIM_KEY_RIGHT, VK_RIGHT}, {SIM_KEY_UP, VK_UP},
        {SIM_KEY_DOWN, VK_DOWN}, {SIM_KEY_SPACE, VK_SPACE},
    };
    int held[sizeof KEY_MAP / sizeof KEY_MAP[0]];
    size_t count = 0;
    for (const auto &key : KEY_MAP)
        if (scriptKeys & key.bit)
            held[count++] = key.virtualKey;
    HoldKeys(held, count);
}
