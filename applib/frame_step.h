// One frame as every runner runs it: the main loop, the simulator, the benchmarks and the tests.
#ifndef VEKMORA_APPLIB_FRAME_STEP_H
#define VEKMORA_APPLIB_FRAME_STEP_H

#include <stdint.h>

// Called once per frame, after the renderer has started: fills the back buffer white, holds exactly keys
// (GAME_KEY_ bits) for the game, and runs RunGameFrame. What a runner does around it (paint, record,
// check, dump) comes before or after.
void RunFrame(uint8_t keys);

#endif
