// The floor's readings of outside text: whole numbers, quoting and printable names, in plain buffers as
// applib and the subset use them and as the tools' strings.
#include <gtest/gtest.h>
#include <string.h>

#include <string>

#include "base/quote.h"
#include "base/whole_number.h"

// Every number of the programs reads alike: digits only, leading zeros of any length, the bound inclusive.
TEST(WholeNumber, DigitsUpToTheBound)
{
    struct Case {
        const char *text;
        uint64_t max;
        bool valid;
        uint64_t value;
    };
    static const Case cases[] = {
        {"0", 0, true, 0},
        {"1", 0, false, 0},
        {"007", 100, true, 7},
        {"000000000000000000000000042", 100, true, 42},
        {"2147483646", 2147483646, true, 2147483646},
        {"2147483647", 2147483646, false, 0},
        {"2147483647", INT32_MAX, true, 2147483647},
        {"2147483648", INT32_MAX, false, 0},
        {"4294967295", UINT32_MAX, true, 4294967295u},
        {"42949672950", UINT32_MAX, false, 0},
        {"18446744073709551615", UINT64_MAX, true, UINT64_MAX},
        {"18446744073709551616", UINT64_MAX, false, 0},
        {"99999999999999999999", UINT64_MAX, false, 0},
        {"", 100, false, 0},
        {"+1", 100, false, 0},
        {"-0", 100, false, 0},
        {" 1", 100, false, 0},
        {"1 ", 100, false, 0},
        {"0x1", 100, false, 0},
    };
    for (const Case &c : cases) {
        uint64_t value = 12345;
        EXPECT_EQ(ParseWholeNumber(c.text, c.max, value), c.valid) << "\"" << c.text << "\"";
        EXPECT_EQ(value, c.valid ? c.value : 12345u) << c.text << ": a refused number leaves the value alone";
    }
    // the buffer form reads exactly the bytes it is given: a word of a longer line
    uint64_t value = 0;
    EXPECT_TRUE(ReadWholeNumber("59 119", 2, 100, &value));
    EXPECT_EQ(value, 59u);
    EXPECT_FALSE(ReadWholeNumber("59 119", 3, 100, &value));
    EXPECT_FALSE(ReadWholeNumber("5\0", 2, 100, &value));
}

// Outside bytes in a message: quoted, at most 60 of them, control, non-ASCII, quote and backslash escaped.
TEST(Quote, QuotesAtMostSixtyBytesHarmlessly)
{
    std::string sixtyEscaped;
    for (int i = 0; i < 60; i++)
        sixtyEscaped += "\\x9B";
    struct Case {
        std::string text, quoted;
    };
    const Case cases[] = {
        {"", "\"\""},
        {"0 S", "\"0 S\""},
        {"\x1b]0;owned\x07", "\"\\x1B]0;owned\\x07\""},
        {"say \"\\\"", "\"say \\x22\\x5C\\x22\""},
        {"caf\xc3\xa9", "\"caf\\xC3\\xA9\""},
        {std::string("a\0b", 3), "\"a\\x00b\""},
        {std::string(60, 'L'), "\"" + std::string(60, 'L') + "\""},
        {std::string(61, 'L'), "\"" + std::string(60, 'L') + "\"..."},
        {std::string(100, '\x9b'), "\"" + sixtyEscaped + "\"..."},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(Quote(c.text), c.quoted);
        char quoted[QUOTED_SIZE];
        EXPECT_EQ(QuoteText(c.text.data(), c.text.size(), quoted, sizeof quoted), c.quoted.size());
        EXPECT_EQ(std::string(quoted), c.quoted) << "QUOTED_SIZE holds any quoted text";
    }
}

// A file name in a message: whole, UTF-8 kept, but control characters (C0, DEL, C1 in UTF-8 and as
// bare bytes) and bytes that are not UTF-8 (overlong forms, surrogates, a cut sequence) escaped.
TEST(Printable, EscapesControlCharactersAndKeepsUTF8)
{
    struct Case {
        const char *name, *shown;
    };
    static const Case cases[] = {
        {"plain/out.json", "plain/out.json"},
        {"\x1b[31mred\x7f", "\\x1B[31mred\\x7F"},
        {"\xc2\x9b" "31m csi", "\\xC2\\x9B31m csi"},
        {"\xc2\x85 \xc2\x9f \xc2\xa0", "\\xC2\\x85 \\xC2\\x9F \xc2\xa0"},
        {"\x9b" "31m bare", "\\x9B31m bare"},
        {"caf\xc3\xa9 \xe3\x82\xb4\xe3\x82\xb7\xe3\x83\x83\xe3\x82\xaf \xf0\x9f\x9a\x80",
         "caf\xc3\xa9 \xe3\x82\xb4\xe3\x82\xb7\xe3\x83\x83\xe3\x82\xaf \xf0\x9f\x9a\x80"},
        {"\xc0\x9b \xe0\x82\x9b \xed\xa0\x80", "\\xC0\\x9B \\xE0\\x82\\x9B \\xED\\xA0\\x80"},
        {"\xf4\x90\x80\x80 \xf0\x8f\xbf\xbf \xf4\x8f\xbf\xbf",
         "\\xF4\\x90\\x80\\x80 \\xF0\\x8F\\xBF\\xBF \xf4\x8f\xbf\xbf"},
        {"cut \xe3\x82", "cut \\xE3\\x82"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(Printable(c.name), c.shown) << c.shown;
        char shown[256];
        EXPECT_EQ(PrintableText(c.name, strlen(c.name), shown, sizeof shown), strlen(c.shown));
        EXPECT_STREQ(shown, c.shown);
    }
    // a sequence the text ends inside is no character, even when a zero byte follows in memory
    char shown[16];
    PrintableText("\xe3\x82\xb4", 2, shown, sizeof shown);
    EXPECT_STREQ(shown, "\\xE3\\x82");
}

// A buffer too small for all of it keeps what fits whole: no half escape, no half character, terminated.
TEST(Printable, ShortBufferKeepsWholePiecesOnly)
{
    struct Case {
        const char *text;
        size_t size;
        const char *shown;
    };
    static const Case cases[] = {
        {"abc", 4, "abc"},
        {"abcd", 4, "abc"},
        {"ab\x1b", 6, "ab"},
        {"ab\x1b", 7, "ab\\x1B"},
        {"a\xc3\xa9", 3, "a"},
        {"a\xc3\xa9", 4, "a\xc3\xa9"},
        {"abc", 1, ""},
    };
    for (const Case &c : cases) {
        char shown[16];
        memset(shown, '#', sizeof shown);
        EXPECT_EQ(PrintableText(c.text, strlen(c.text), shown, c.size), strlen(c.shown)) << c.shown;
        EXPECT_STREQ(shown, c.shown);
        EXPECT_EQ(shown[c.size], '#') << "written past the buffer for " << c.shown;
    }
    char quoted[8];
    memset(quoted, '#', sizeof quoted);
    QuoteText("abcdefgh", 8, quoted, 6);
    EXPECT_STREQ(quoted, "\"abcd");
    EXPECT_EQ(quoted[6], '#');
}
