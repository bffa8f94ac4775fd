// The simulator's inputs: the keys file and its playback, the command line.
#include <gtest/gtest.h>

#include "tools/sim/keys_script.h"
#include "tools/sim/options.h"
#include "tools/sim/whole_number.h"

// Options and keys file read numbers alike: digits only, leading zeros of any length, the bound inclusive.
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
        if (c.valid) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
}

TEST(KeysScript, ParsesChangesSkippingBlanksAndComments)
{
    std::vector<KeyChange> changes;
    std::string error;
    ASSERT_TRUE(ParseKeysScript("# tour\n\n0 S\r\n  40\tRS  \n#  later\n100 -\n207 LRUDS\n000000000000300 U\n",
                                changes, error))
        << error;
    ASSERT_EQ(changes.size(), 5u);
    EXPECT_EQ(changes[0].frame, 0);
    EXPECT_EQ(changes[0].keys, SIM_KEY_SPACE);
    EXPECT_EQ(changes[1].frame, 40);
    EXPECT_EQ(changes[1].keys, SIM_KEY_RIGHT | SIM_KEY_SPACE);
    EXPECT_EQ(changes[2].keys, 0);
    EXPECT_EQ(changes[3].keys, SIM_KEY_LEFT | SIM_KEY_RIGHT | SIM_KEY_UP | SIM_KEY_DOWN | SIM_KEY_SPACE);
    // leading zeros are allowed, as on the command line
    EXPECT_EQ(changes[4].frame, 300);
}

TEST(KeysScript, RejectsMalformedLinesNamingTheLine)
{
    struct Case {
        std::string text;
        const char *expected;  // part of the message
    };
    const Case cases[] = {
        {"0 S\n5\n", "line 2: expected \"FRAME KEYS\""},
        {"0 S 1\n", "line 1: expected \"FRAME KEYS\""},
        {"# c\nx S\n", "line 2: frame \"x\""},
        {"-1 S\n", "line 1: frame \"-1\""},
        {"2147483648 S\n", "line 1: frame \"2147483648\""},
        {"0 s\n", "line 1: unknown key 's'"},
        {"0 LX\n", "line 1: unknown key 'X'"},
        {"0 SS\n", "line 1: key 'S' given twice"},
        {"0 --\n", "line 1: unknown key '-'"},
        {"10 S\n\n10 L\n", "line 3: frame 10 does not come after frame 10"},
        {"10 S\n9 L", "line 2: frame 9 does not come after frame 10"},
        {std::string("0 S\n\0", 5), "zero byte"},
    };
    for (const Case &c : cases) {
        std::vector<KeyChange> changes;
        std::string error;
        EXPECT_FALSE(ParseKeysScript(c.text, changes, error)) << c.text;
        EXPECT_NE(error.find(c.expected), std::string::npos) << "got \"" << error << "\" for " << c.text;
    }
}

TEST(KeysScript, PlaybackHoldsEachLineUntilTheNext)
{
    std::vector<KeyChange> changes = {{3, SIM_KEY_LEFT}, {5, SIM_KEY_SPACE}, {6, 0}};
    KeysPlayback playback;
    const uint8_t expected[] = {0, 0, 0, SIM_KEY_LEFT, SIM_KEY_LEFT, SIM_KEY_SPACE, 0, 0};
    for (int64_t frame = 0; frame < 8; frame++)
        EXPECT_EQ(KeysAtFrame(changes, frame, playback), expected[frame]) << "frame " << frame;
}

static bool Parse(std::vector<const char *> args, SimOptions &options, std::string &error)
{
    return ParseOptions((int)args.size(), args.data(), options, error);
}

TEST(SimOptions, ParsesEveryOption)
{
    SimOptions options;
    std::string error;
    ASSERT_TRUE(Parse({"--frames", "12000", "--seed", "4294967295", "--keys", "k", "--dump", "d.jsonl", "--png",
                       "5:a.png", "--png", "11999:C:\\b.png", "--stats"},
                      options, error))
        << error;
    EXPECT_EQ(options.frames, 12000);
    EXPECT_EQ(options.seed, 4294967295u);
    EXPECT_EQ(options.keysPath, "k");
    EXPECT_EQ(options.dumpPath, "d.jsonl");
    ASSERT_EQ(options.pictures.size(), 2u);
    EXPECT_EQ(options.pictures[1].frame, 11999);
    EXPECT_EQ(options.pictures[1].path, "C:\\b.png");
    EXPECT_TRUE(options.stats);

    SimOptions defaults;
    ASSERT_TRUE(Parse({"--frames", "0"}, defaults, error));
    EXPECT_EQ(defaults.seed, 1u);
}

TEST(SimOptions, RejectsBadArgumentsSayingWhich)
{
    struct Case {
        std::vector<const char *> args;
        const char *expected;
    };
    const Case cases[] = {
        {{}, "--frames N is required"},
        {{"--seed", "3"}, "--frames N is required"},
        {{"--frames"}, "--frames needs a value"},
        {{"--frames", "-1"}, "--frames \"-1\""},
        {{"--frames", "12x"}, "--frames \"12x\""},
        {{"--frames", "2147483648"}, "--frames \"2147483648\""},
        {{"--frames", "5", "--seed", "4294967296"}, "--seed \"4294967296\""},
        {{"--frames", "5", "--seed", ""}, "--seed \"\""},
        {{"--frames", "5", "--png", "a.png"}, "--png \"a.png\" is not FRAME:FILE"},
        {{"--frames", "5", "--png", "3:"}, "--png \"3:\""},
        {{"--frames", "5", "--png", "5:a.png"}, "--png frame 5 is not run"},
        {{"--frames", "5", "--dump", ""}, "--dump needs a file name"},
        {{"--frames", "5", "--fast"}, "unknown argument \"--fast\""},
        {{"5"}, "unknown argument \"5\""},
    };
    for (const Case &c : cases) {
        SimOptions options;
        std::string error;
        EXPECT_FALSE(Parse(c.args, options, error)) << c.expected;
        EXPECT_NE(error.find(c.expected), std::string::npos) << "got \"" << error << "\"";
    }
}
