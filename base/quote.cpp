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

// The length of the well-formed UTF-8 character at text[at] when it is no control character (C0, DEL, or
// C1 from U+0080 to U+009F, which a terminal takes as the bytes 0x80 to 0x9F are), else 0.
static size_t PrintableLength(const std::string &text, size_t at)
{
    unsigned char lead = (unsigned char)text[at];
    if (lead >= 0x20 && lead < 0x7F)
        return 1;
    size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                    : lead >= 0xE0 && lead <= 0xEF ? 3
                    : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                   : 0;
    if (length == 0 || at + length > text.size())
        return 0;
    for (size_t i = 1; i < length; i++) {
        if (((unsigned char)text[at + i] & 0xC0) != 0x80)
            return 0;
    }
    // C1 controls; overlong forms, surrogates and what lies past U+10FFFF
    unsigned char second = (unsigned char)text[at + 1];
    if ((lead == 0xC2 && second < 0xA0) || (lead == 0xE0 && second < 0xA0) || (lead == 0xED && second >= 0xA0) ||
        (lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second >= 0x90))
        return 0;
    return length;
}

std::string Printable(const std::string &text)
{
    std::string out;
    for (size_t at = 0; at < text.size();) {
        size_t length = PrintableLength(text, at);
        if (length == 0) {
            AppendEscaped(out, (unsigned char)text[at]);
            at++;
        } else {
            out.append(text, at, length);
            at += length;
        }
    }
    return out;
}
