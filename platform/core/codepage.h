// Code page 932 (Shift-JIS as Windows extends it): the encoding of every "A" routine's text.
#ifndef VEKMORA_PLATFORM_CORE_CODEPAGE_H
#define VEKMORA_PLATFORM_CORE_CODEPAGE_H

#include <stddef.h>
#include <stdint.h>

// Called by text output: reads one character from bytes[0..available). Returns the bytes it spans
// (1 or 2; 1 for a lead byte with no trail byte left) and stores its Unicode code point in *codePoint,
// or 0 when the bytes are no valid character. Never reads past available.
int DecodeCp932(const unsigned char *bytes, int available, uint32_t *codePoint);

// Called by text output before it looks a character up: the bytes the character at bytes[0] spans,
// 2 for a lead byte with a byte after it within available, else 1 (0 when nothing is available).
int Cp932CharLength(const unsigned char *bytes, int available);

// Called for titles and message texts: converts a zero-terminated code page 932 string to UTF-8 in out
// (always zero-terminated, cut at a character boundary when it does not fit); invalid bytes become U+FFFD.
void Cp932ToUtf8(const char *text, char *out, size_t outSize);

#endif
