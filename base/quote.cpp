// Quoting of outside text: no control byte nor escape sequence reaches the terminal.
#include "base/quote.h"

#include <stdio.h>

static void AppendEscaped(std::string &out, unsigned char c)
{
    char escaped[8];
    snprintf(escaped, sizeof escaped, "\\x%02X", c);
    out += escaped;
}

std::string Quote(const std::string &text)
{
    std::string out = "\"";
    size_t shown = text.size() < QUOTE_MAX ? text.size() : QUOTE_MAX;
    for (size_t i = 0; i < shown; i++) {
        unsigned char c = (unsigned char)text[i];
        if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
            out += (char)c;
        } else {
            AppendEscaped(out, c);
        }
    }
    out += '"';
    if (shown < text.size())
        out += "...";
    return out;
}

std::string Printable(const std::string &text)
{
    std::string out;
    for (char byte : text) {
        unsigned char c = (unsigned char)byte;
        if (c < 0x20 || c == 0x7F)
            AppendEscaped(out, c);
        else
            out += byte;
    }
    return out;
}
