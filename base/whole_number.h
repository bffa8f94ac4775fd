// The tree's one reading of a whole number (the simulator's options and keys, icon sizes, the game's scale).
#ifndef VEKMORA_BASE_WHOLE_NUMBER_H
#define VEKMORA_BASE_WHOLE_NUMBER_H

#include <stdint.h>

#include <string>

// Called by the option, size and keys-file parsers: true when text is decimal digits only (leading zeros
// allowed) for a value from 0 to max, which it stores in value.
bool ParseWholeNumber(const std::string &text, uint64_t max, uint64_t &value);

#endif
