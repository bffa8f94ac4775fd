// The simulator's dump: one JSON object per frame with the game's state after the frame.
#ifndef VEKMORA_TOOLS_SIM_DUMP_H
#define VEKMORA_TOOLS_SIM_DUMP_H

#include <stdint.h>

#include <string>

#include "game/game.h"

// The behaviour's name without "Behave", or "Unknown" for a routine that is none of GAME_BEHAVIOUR_LIST's.
const char *BehaviourKind(Behaviour behaviour);

// Called after each frame has run, with the frameCount it ran with: appends that frame's line to out.
void AppendDumpLine(std::string &out, int32_t frame);

#endif
