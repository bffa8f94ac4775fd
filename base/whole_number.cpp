// Decimal whole numbers with an upper bound, checked before every step so nothing overflows.
#include "base/whole_number.h"

bool ReadWholeNumber(const char *text, size_t length, uint64_t max, uint64_t *value)
{
    if (length == 0)
        return false;
    uint64_t number = 0;
    for (size_t i = 0; i < length; i++) {
        char c = text[i];
        if (c < '0' || c > '9')
            return false;
        uint64_t digit = (uint64_t)(c - '0');
        if (digit > max || number > (max - digit) / 10)
            return false;
        number = number * 10 + digit;
    }
    *value = number;
    return true;
}

bool ParseWholeNumber(const std::string &text, uint64_t max, uint64_t &value)
{
    return ReadWholeNumber(text.data(), text.size(), max, &value);
}
