// Holding keys without a keyboard: the simulator's scripted keys, the tests' and the benchmarks'.
#ifndef VEKMORA_TOOLS_SIM_HOLD_KEYS_H
#define VEKMORA_TOOLS_SIM_HOLD_KEYS_H

#include <stddef.h>
#include <stdint.h>

#include <initializer_list>

// Called before a frame by the simulator, the game tests and the benchmarks: exactly these keys (VK_
// codes) are held, every other one released.
void HoldKeys(const int *virtualKeys, size_t count);

inline void HoldKeys(std::initializer_list<int> virtualKeys)
{
    HoldKeys(virtualKeys.begin(), virtualKeys.size());
}

// Called by the simulator and the benchmarks: the keys of a keys file's GAME_KEY_ bits held, every other
// one released.
void HoldScriptKeys(uint8_t scriptKeys);

#endif
