// The five keys the game reads: their virtual keys, their letters, holding them.
#include "applib/game_keys.h"

#include "platform/win32.h"

const char GAME_KEY_LETTERS[] = "LRUDS";

const int GAME_KEY_VIRTUAL[GAME_KEY_COUNT] = {VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN, VK_SPACE};

void HoldGameKeys(uint8_t keys)
{
    // The other keys keep their state: a held P's repeats stay repeats, which pause nothing.
    BYTE state[256];
    GetKeyboardState(state);
    for (int i = 0; i < GAME_KEY_COUNT; i++) {
        BYTE &key = state[GAME_KEY_VIRTUAL[i]];
        key = (keys & (1 << i)) ? (BYTE)(key | 0x80) : (BYTE)(key & ~0x80);
    }
    SetKeyboardState(state);
}

void GameKeysText(uint8_t keys, char *text)
{
    int length = 0;
    for (int i = 0; i < GAME_KEY_COUNT; i++) {
        if (keys & (1 << i))
            text[length++] = GAME_KEY_LETTERS[i];
    }
    if (length == 0)
        text[length++] = '-';
    text[length] = '\0';
}
