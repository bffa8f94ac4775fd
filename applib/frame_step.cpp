// The frame step: a white back buffer, the frame's keys held, the game's frame.
#include "applib/frame_step.h"

#include "applib/game_keys.h"
#include "applib/renderer.h"
#include "game/game.h"

void RunFrame(uint8_t keys)
{
    FillSurface(backBuffer, WHITE);
    HoldGameKeys(keys);
    RunGameFrame();
}
