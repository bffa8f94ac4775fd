// Messages of the subset, prefixed with the program's name.
#include <errno.h>
#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#include "platform/core/notice.h"

// The length of the well-formed UTF-8 character at text that is no control character (C0, DEL, or C1 from
// U+0080 to U+009F, which a terminal takes as the bytes 0x80 to 0x9F are), else 0; the simulator's
// messages show file names by the same rule.
static size_t PrintableLength(const unsigned char *text)
{
    unsigned char lead = text[0];
    if (lead >= 0x20 && lead < 0x7F)
        return 1;
    size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                    : lead >= 0xE0 && lead <= 0xEF ? 3
                    : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                   : 0;
    // the string's end stops this too: its zero byte is no continuation byte
    for (size_t i = 1; i < length; i++) {
        if ((text[i] & 0xC0) != 0x80)
            return 0;
    }
    // C1 controls; overlong forms, surrogates and what lies past U+10FFFF
    unsigned char second = text[1];
    if (length == 0 || (lead == 0xC2 && second < 0xA0) || (lead == 0xE0 && second < 0xA0) ||
        (lead == 0xED && second >= 0xA0) || (lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second >= 0x90))
        return 0;
    return length;
}

// The line with the bytes of control characters and of what is not UTF-8 written as \xHH: a name from the
// environment (a folder, a display) may hold an escape sequence.
static void Escape(const char *line, char *out, size_t outSize)
{
    const unsigned char *text = (const unsigned char *)line;
    size_t used = 0;
    while (*text != '\0') {
        size_t length = PrintableLength(text);
        size_t needed = length == 0 ? 4 : length;
        if (used + needed >= outSize)
            break;
        if (length == 0) {
            snprintf(out + used, outSize - used, "\\x%02X", *text);
            text++;
        } else {
            memcpy(out + used, text, length);
            text += length;
        }
        used += needed;
    }
    out[used] = '\0';
}

void CoreNotice(const char *format, ...)
{
    // The name the C library keeps from argv[0], as err(3) prints it: the game and the simulator both link
    // the subset, and each message is told under the program's own name.
    const char *name = program_invocation_short_name;
    char shownName[256];
    Escape(name && name[0] ? name : "vekmora", shownName, sizeof shownName);
    char line[1024];
    va_list arguments;
    va_start(arguments, format);
    vsnprintf(line, sizeof line, format, arguments);
    va_end(arguments);
    char shown[4 * sizeof line];
    Escape(line, shown, sizeof shown);
    fprintf(stderr, "%s: %s\n", shownName, shown);
}
