// Quoting of outside text: no control byte nor escape sequence reaches the terminal.
#include "base/quote.h"

#include <string.h>

static const char HEX[] = "0123456789ABCDEF";

// Appends what fits of piece to out, whole or not at all, keeping room for the terminating zero.
static bool Append(char *out, size_t outSize, size_t &used, const char *piece, size_t length)
{
    if (used + length >= outSize)
        return false;
    memcpy(out + used, piece, length);
    used += length;
    return true;
}

static bool AppendEscaped(char *out, size_t outSize, size_t &used, unsigned char c)
{
    const char escaped[4] = {'\\', 'x', HEX[c >> 4], HEX[c & 15]};
    return Append(out, outSize, used, escaped, sizeof escaped);
}

size_t QuoteText(const char *text, size_t length, char *out, size_t outSize)
{
    if (outSize == 0)
        return 0;
    size_t used = 0;
    size_t shown = length < QUOTE_MAX ? length : QUOTE_MAX;
    bool fits = Append(out, outSize, used, "\"", 1);
    for (size_t i = 0; fits && i < shown; i++) {
        unsigned char c = (unsigned char)text[i];
        if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\')
            fits = Append(out, outSize, used, (const char *)&c, 1);
        else
            fits = AppendEscaped(out, outSize, used, c);
    }
    fits = fits && Append(out, outSize, used, "\"", 1);
    if (fits && shown < length)
        Append(out, outSize, used, "...", 3);
    out[used] = '\0';
    return used;
}

// The length of the well-formed UTF-8 character at text[at] when it is no control character (C0, DEL, or
// C1 from U+0080 to U+009F, which a terminal takes as the bytes 0x80 to 0x9F are), else 0.
static size_t PrintableLength(const unsigned char *text, size_t length, size_t at)
{
    unsigned char lead = text[at];
    if (lead >= 0x20 && lead < 0x7F)
        return 1;
    size_t size = lead >= 0xC2 && lead <= 0xDF   ? 2
                  : lead >= 0xE0 && lead <= 0xEF ? 3
                  : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                 : 0;
    if (size == 0 || at + size > length)
        return 0;
    for (size_t i = 1; i < size; i++) {
        if ((text[at + i] & 0xC0) != 0x80)
            return 0;
    }
    // C1 controls; overlong forms, surrogates and what lies past U+10FFFF
    unsigned char second = text[at + 1];
    if ((lead == 0xC2 && second < 0xA0) || (lead == 0xE0 && second < 0xA0) || (lead == 0xED && second >= 0xA0) ||
        (lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second >= 0x90))
        return 0;
    return size;
}

size_t PrintableText(const char *text, size_t length, char *out, size_t outSize)
{
    if (outSize == 0)
        return 0;
    const unsigned char *bytes = (const unsigned char *)text;
    size_t used = 0;
    bool fits = true;
    for (size_t at = 0; fits && at < length;) {
        size_t size = PrintableLength(bytes, length, at);
        if (size == 0) {
            fits = AppendEscaped(out, outSize, used, bytes[at]);
            at++;
        } else {
            fits = Append(out, outSize, used, text + at, size);
            at += size;
        }
    }
    out[used] = '\0';
    return used;
}

std::string Quote(const std::string &text)
{
    char quoted[QUOTED_SIZE];
    size_t length = QuoteText(text.data(), text.size(), quoted, sizeof quoted);
    return std::string(quoted, length);
}

std::string Printable(const std::string &text)
{
    std::string shown(4 * text.size() + 1, '\0');
    shown.resize(PrintableText(text.data(), text.size(), &shown[0], shown.size()));
    return shown;
}
