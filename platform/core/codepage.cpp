// Code page 932 decoding through the C library's iconv, one character at a time.
#include "platform/core/codepage.h"
#include "platform/win32.h"

#include <errno.h>
#include <iconv.h>
#include <string.h>

#include "platform/core/no_memory.h"

// Opened on first use and kept: iconv_open loads a conversion module, too slow to repeat per character.
static iconv_t cp932Converter = (iconv_t)-1;
static bool cp932ConverterTried;

static bool IsLeadByte(unsigned char byte)
{
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

static bool IsTrailByte(unsigned char byte)
{
    return (byte >= 0x40 && byte <= 0x7E) || (byte >= 0x80 && byte <= 0xFC);
}

// One character's bytes to its code point, or 0 when the converter rejects them.
static uint32_t ConvertCharacter(const unsigned char *bytes, int length)
{
    if (!cp932ConverterTried) {
        cp932ConverterTried = true;
        errno = 0;
        cp932Converter = iconv_open("UTF-32LE", "CP932");
        // A C library without Windows' code page (the browser build's) has plain Shift-JIS: a few symbols
        // differ and the extensions are missing, which only titles and message texts see there.
        if (cp932Converter == (iconv_t)-1 && errno != ENOMEM)
            cp932Converter = iconv_open("UTF-32LE", "SHIFT_JIS");
        // Memory may come back: the converter is tried again at the next character.
        if (cp932Converter == (iconv_t)-1 && errno == ENOMEM) {
            cp932ConverterTried = false;
            CoreOutOfMemory("the code page 932 converter cannot be opened");
        }
    }
    if (cp932Converter == (iconv_t)-1)
        return length == 1 && bytes[0] < 0x80 ? bytes[0] : 0;

    char in[2];
    memcpy(in, bytes, (size_t)length);
    unsigned char out[8];
    char *inPointer = in;
    char *outPointer = (char *)out;
    size_t inLeft = (size_t)length;
    size_t outLeft = sizeof out;
    iconv(cp932Converter, NULL, NULL, NULL, NULL);
    size_t result = iconv(cp932Converter, &inPointer, &inLeft, &outPointer, &outLeft);
    // Exactly one code point must come out of exactly these bytes.
    if (result == (size_t)-1 || inLeft != 0 || sizeof out - outLeft != 4)
        return 0;
    return (uint32_t)out[0] | (uint32_t)out[1] << 8 | (uint32_t)out[2] << 16 | (uint32_t)out[3] << 24;
}

int Cp932CharLength(const unsigned char *bytes, int available)
{
    if (available <= 0)
        return 0;
    return IsLeadByte(bytes[0]) && available >= 2 ? 2 : 1;
}

int DecodeCp932(const unsigned char *bytes, int available, uint32_t *codePoint)
{
    *codePoint = 0;
    if (available <= 0)
        return 0;
    if (!IsLeadByte(bytes[0])) {
        *codePoint = ConvertCharacter(bytes, 1);
        return 1;
    }
    if (available < 2)
        return 1;
    // A lead byte always takes the next byte with it, so a bad pair spoils one cell and nothing after.
    if (IsTrailByte(bytes[1]))
        *codePoint = ConvertCharacter(bytes, 2);
    return 2;
}

// Writes codePoint as UTF-8 if it fits in out[0..room); returns the bytes written, 0 when it does not fit.
static size_t EncodeUtf8(uint32_t codePoint, char *out, size_t room)
{
    unsigned char encoded[4];
    size_t length;
    if (codePoint < 0x80) {
        encoded[0] = (unsigned char)codePoint;
        length = 1;
    } else if (codePoint < 0x800) {
        encoded[0] = (unsigned char)(0xC0 | codePoint >> 6);
        encoded[1] = (unsigned char)(0x80 | (codePoint & 0x3F));
        length = 2;
    } else if (codePoint < 0x10000) {
        encoded[0] = (unsigned char)(0xE0 | codePoint >> 12);
        encoded[1] = (unsigned char)(0x80 | (codePoint >> 6 & 0x3F));
        encoded[2] = (unsigned char)(0x80 | (codePoint & 0x3F));
        length = 3;
    } else {
        encoded[0] = (unsigned char)(0xF0 | codePoint >> 18);
        encoded[1] = (unsigned char)(0x80 | (codePoint >> 12 & 0x3F));
        encoded[2] = (unsigned char)(0x80 | (codePoint >> 6 & 0x3F));
        encoded[3] = (unsigned char)(0x80 | (codePoint & 0x3F));
        length = 4;
    }
    if (length > room)
        return 0;
    memcpy(out, encoded, length);
    return length;
}

void Cp932ToUtf8(const char *text, char *out, size_t outSize)
{
    if (outSize == 0)
        return;
    size_t used = 0;
    const unsigned char *bytes = (const unsigned char *)(text ? text : "");
    while (*bytes) {
        // A lead byte before the terminator stands alone; never step over the terminator.
        int available = bytes[1] ? 2 : 1;
        uint32_t codePoint;
        int length = DecodeCp932(bytes, available, &codePoint);
        if (codePoint == 0)
            codePoint = 0xFFFD;
        size_t written = EncodeUtf8(codePoint, out + used, outSize - 1 - used);
        if (written == 0)
            break;
        used += written;
        bytes += length;
    }
    out[used] = '\0';
}

UINT WINAPI GetACP(void)
{
    return 932;
}
