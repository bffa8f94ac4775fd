// Code page 932 decoding and the UTF-8 conversion used for titles and message texts.
#include <gtest/gtest.h>
#include <string.h>

#include "applib/names.h"
#include "platform/core/codepage.h"

// Runs DecodeCp932 over a table of byte sequences, then Cp932ToUtf8 over whole strings. Bytes that
// form no character expect length 1 and code point 0, even when two bytes were available. The
// string tests then cover replacement, null input and short output buffers.
struct DecodeCase {
    const char *name;
    unsigned char bytes[2];
    // May be less than the bytes given: the lone lead byte row holds a valid pair but offers one
    // byte, so the second must not count.
    int available;
    int length;
    uint32_t codePoint;
};

static const DecodeCase DECODE_CASES[] = {
    {"ascii", {'A', 0}, 1, 1, 'A'},
    {"backslash stays a backslash", {0x5C, 0}, 1, 1, 0x5C},
    {"half-width katakana", {0xB1, 0}, 1, 1, 0xFF71},
    {"full-width tilde", {0x81, 0x60}, 2, 2, 0xFF5E},
    {"cyrillic el", {0x84, 0x4C}, 2, 2, 0x041B},
    {"kanji of the last lead range", {0xE0, 0x40}, 2, 2, 0x6F3E},
    {"lone lead byte", {0x81, 0x60}, 1, 1, 0},
    {"lead with a trail out of range", {0x81, 0x20}, 2, 2, 0},
    {"lead with an unassigned trail", {0x85, 0x40}, 2, 2, 0},
};

TEST(Codepage, DecodesOneCharacter)
{
    for (const DecodeCase &c : DECODE_CASES) {
        // A nonzero start value shows that failed decodes really store 0.
        uint32_t codePoint = 0xDEAD;
        EXPECT_EQ(DecodeCp932(c.bytes, c.available, &codePoint), c.length) << c.name;
        EXPECT_EQ(codePoint, c.codePoint) << c.name;
    }
}

TEST(Codepage, ConvertsTitlesAndMarksBadBytes)
{
    char out[64];
    // "ＭＳ ゴシック"
    Cp932ToUtf8(SPRITE_FACE, out, sizeof out);
    EXPECT_STREQ(out, "\xEF\xBC\xAD\xEF\xBC\xB3 \xE3\x82\xB4\xE3\x82\xB7\xE3\x83\x83\xE3\x82\xAF");
    Cp932ToUtf8("a\x81", out, sizeof out);
    EXPECT_STREQ(out, "a\xEF\xBF\xBD");
    Cp932ToUtf8(nullptr, out, sizeof out);
    EXPECT_STREQ(out, "");
}

TEST(Codepage, CutsAtACharacterBoundary)
{
    // "秒" is three UTF-8 bytes: a 5-byte buffer holds "ab" and the terminator, not half of it.
    char out[5];
    memset(out, 'x', sizeof out);
    Cp932ToUtf8("ab\x95\x62", out, sizeof out);
    EXPECT_STREQ(out, "ab");
    char one[1] = {'x'};
    Cp932ToUtf8("abc", one, sizeof one);
    EXPECT_EQ(one[0], '\0');
}
