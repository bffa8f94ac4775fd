// Decimal whole numbers with an upper bound, checked before every step so nothing overflows.
#include "base/whole_number.h"

bool ParseWholeNumber(const std::string &text, uint64_t max, uint64_t &value)
{
    if (text.empty())
        return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        uint64_t digit = (uint64_t)(c - '0');
        if (digit > max || value > (max - digit) / 10)
            return false;
        value = value * 10 + digit;
    }
    return true;
}
