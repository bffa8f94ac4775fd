// The glyph baker's reading of C++ source: which string literals it finds, and the bytes it makes of them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/glyphs/literals.h"

// Feeds small C++ sources to StringLiterals and compares the whole returned list, so a missing,
// extra or misplaced literal fails as well as a wrong byte. The rows cover escapes, the joining of
// adjacent literals, and quotes that open no string. The last two cover text that ends early.
TEST(TextLiterals, FindsTheBytesTheCompilerWouldMake)
{
    using Bytes = std::vector<std::string>;
    struct Case {
        const char *name;
        const char *source;
        // One entry per literal after joining, in source order. Entries are built from C strings,
        // so an expected zero byte would cut its entry short.
        Bytes expected;
    } cases[] = {
        {"hex escapes, two bytes a character", R"(static const char A[] = "\x81\xBC\x28\x5E";)",
         {"\x81\xBC\x28\x5E"}},
        {"a hex escape ends at the first other character", R"(f("\x41g\x4A\x4b");)", {"AgJK"}},
        {"octal, simple and quote escapes", R"(g("\101\7\n\t\\\"\'\?");)", {"A\a\n\t\\\"'?"}},
        {"adjacent literals are one, across lines and comments",
         "h(\"\\x83\\x58\" /* gap */ \"\\x83\\x79\"\n  // note\n  \"Z\");", {"\x83\x58\x83\x79Z"}},
        {"separate literals stay apart", R"(a("x"); b("y");)", {"x", "y"}},
        {"nothing inside comments", "// \"no\"\n/* \"none\" */ c(\"yes\");", {"yes"}},
        {"a quote as a character literal opens no string", R"(if (c == '"') d("in"); e('\'');)", {"in"}},
        {"an empty literal", R"(e("");)", {""}},
        {"an unterminated literal ends at its line", "f(\"open\nnext();", {"open"}},
        {"an unterminated comment ends the text", "g(\"a\"); /* \"b\"", {"a"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(StringLiterals(c.source), c.expected) << c.name;
}
