// Quoting of outside text: no control byte nor escape sequence reaches the terminal.
#include "tools/sim/quote.h"

#include <stdio.h>

std::string Quote(const std::string &text)
{
    std::string out = "\"";
    size_t shown = text.size() < QUOTE_MAX ? text.size() : QUOTE_MAX;
    for (size_t i = 0; i < shown; i++) {
        unsigned char c = (unsigned char)text[i];
        if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
            out += (char)c;
        } else {
            char escaped[8];
            snprintf(escaped, sizeof escaped, "\\x%02X", c);
            out += escaped;
        }
    }
    out += '"';
    if (shown < text.size())
        out += "...";
    return out;
}
