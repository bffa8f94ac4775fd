// The programs' one reading of a whole number (the replay and keys files, the options, icon sizes, names).
#ifndef VEKMORA_BASE_WHOLE_NUMBER_H
#define VEKMORA_BASE_WHOLE_NUMBER_H

#include <stddef.h>
#include <stdint.h>

#include <string>

// Called by the replay and keys-file reader, the option, size and lock-file readers: true when the length
// bytes at text are decimal digits only (leading zeros allowed) for a value from 0 to max, which it stores
// in value; else value is left as it was.
bool ReadWholeNumber(const char *text, size_t length, uint64_t max, uint64_t *value);

// The same for the tools' strings.
bool ParseWholeNumber(const std::string &text, uint64_t max, uint64_t &value);

#endif
