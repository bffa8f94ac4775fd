// Holding any keys without a keyboard, for the tests that set keys beyond the game's five (a frame's own
// keys are the frame step's: applib/frame_step.h).
#ifndef VEKMORA_TOOLS_SIM_HOLD_KEYS_H
#define VEKMORA_TOOLS_SIM_HOLD_KEYS_H

#include <stddef.h>

#include <initializer_list>

// Called by the game tests and the benchmarks: exactly these keys (VK_ codes) are held, every other one
// released.
void HoldKeys(const int *virtualKeys, size_t count);

inline void HoldKeys(std::initializer_list<int> virtualKeys)
{
    HoldKeys(virtualKeys.begin(), virtualKeys.size());
}

#endif
