// What holds after every frame of the game, whatever the seed and the keys: the simulator's --check.
#ifndef VEKMORA_TOOLS_SIM_INVARIANTS_H
#define VEKMORA_TOOLS_SIM_INVARIANTS_H

#include <stdint.h>

#include <string>

// The counters that may only rise, as the last frame left them.
struct Progress {
    int32_t level = 0;
    int32_t kills = 0;
};

// Called after every frame by the simulator's --check: empty when everything holds, otherwise what is
// broken. Moves progress on to this frame.
std::string BrokenInvariant(Progress &progress);

#endif
