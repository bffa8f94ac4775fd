// The simulator's inputs: the keys file and its playback, the command line.
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>

#include "base/quote.h"
#include "tools/sim/keys_script.h"
#include "tools/sim/options.h"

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

// Fed in pieces of any size, as a pipe delivers it: the same changes, the same first fault.
static bool ReadInPieces(const std::string &text, size_t piece, KeysReader &reader, std::string &error)
{
    for (size_t at = 0; at < text.size(); at += piece) {
        if (!ReadKeys(reader, text.data() + at, std::min(piece, text.size() - at), error))
            return false;
    }
    return FinishKeys(reader, error);
}

TEST(KeysScript, LinesAreBoundedWhateverThePieces)
{
    std::string longest = "#" + std::string(KEYS_LINE_MAX - 1, 'x');
    struct Case {
        std::string text;
        const char *expected;  // part of the message, or null when the text is valid
    };
    const Case cases[] = {
        {"0 S\n" + longest + "\n7 L", nullptr},
        {"0 S\n" + longest + "x\n7 L\n", "line 2 is too long (more than 4096 bytes)"},
        {"0 S\n" + longest + "x", "line 2 is too long"},
        {"0 S\n" + std::string(1 << 20, '\0'), "line 2 is too long"},
        {std::string(3, '\n') + std::string(5000, ' ') + "\n", "line 4 is too long"},
    };
    for (const Case &c : cases) {
        for (size_t piece : {(size_t)1, (size_t)7, KEYS_LINE_MAX, (size_t)1 << 20}) {
            KeysReader reader;
            std::string error;
            bool valid = ReadInPieces(c.text, piece, reader, error);
            EXPECT_EQ(valid, c.expected == nullptr) << error << " (pieces of " << piece << ")";
            if (c.expected != nullptr) {
                EXPECT_NE(error.find(c.expected), std::string::npos) << error << " (pieces of " << piece << ")";
                EXPECT_LT(error.size(), 4 * QUOTE_MAX + 100);
            } else {
                ASSERT_EQ(reader.changes.size(), 2u);
                EXPECT_EQ(reader.changes[1].frame, 7);
            }
        }
    }
}

// Outside bytes in a message: at most 60 of them, control and non-ASCII bytes escaped.
TEST(KeysScript, MessagesQuoteBadLinesHarmlessly)
{
    struct Case {
        std::string text;
        std::string expected;
    };
    const Case cases[] = {
        {"0 S \x1b]0;owned\x07\n", "got \"0 S \\x1B]0;owned\\x07\""},
        {"5 " + std::string(100, 'L') + "\n", "given twice in \"" + std::string(60, 'L') + "\"..."},
        {"\x9b" "31m S\n", "frame \"\\x9B31m\""},
        {"0 \x1b\n", "unknown key \"\\x1B\""},
    };
    for (const Case &c : cases) {
        std::vector<KeyChange> changes;
        std::string error;
        EXPECT_FALSE(ParseKeysScript(c.text, changes, error));
        EXPECT_NE(error.find(c.expected), std::string::npos) << "got " << error;
        for (char byte : error)
            EXPECT_TRUE(byte >= 0x20 && byte < 0x7F) << "raw byte " << (int)(unsigned char)byte << " in " << error;
    }
}

// A keys file on disk: each message names the file once, with the system's reason when it cannot be read
// and control bytes of its name escaped.
TEST(KeysFile, MessagesNameTheFileOnceWithTheReason)
{
    std::string pattern = ::testing::TempDir() + "vekmora_keys_XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    std::string folder = pattern + "/";
    FILE *bad = fopen((folder + "bad.keys").c_str(), "wb");
    ASSERT_NE(bad, nullptr);
    fputs("0 S\n5\n", bad);
    fclose(bad);
    struct Case {
        std::string name, shown, expected;
    };
    const Case cases[] = {
        {"missing.keys", "missing.keys", "cannot read keys file %: No such file or directory"},
        {"", "", "cannot read keys file %: Is a directory"},
        {"bad.keys", "bad.keys", "%: keys file line 2: expected \"FRAME KEYS\""},
        {"\x1b[31m.keys", "\\x1B[31m.keys", "cannot read keys file %: No such file or directory"},
    };
    for (const Case &c : cases) {
        std::string expected = c.expected;
        expected.replace(expected.find('%'), 1, folder + c.shown);
        std::vector<KeyChange> changes;
        std::string error;
        EXPECT_FALSE(ReadKeysFile(folder + c.name, 100, changes, error));
        EXPECT_EQ(error.substr(0, expected.size()), expected);
        EXPECT_EQ(error.find(folder, error.find(folder) + 1), std::string::npos) << "named twice: " << error;
    }
    remove((folder + "bad.keys").c_str());
    rmdir(folder.c_str());
}

// Lines are counted in 64 bits: past 2^31 lines the number in a message is still right.
TEST(KeysScript, LineNumbersPastTwoToTheThirtyFirst)
{
    KeysReader reader;
    reader.lineNumber = 2147483647;
    std::string error;
    EXPECT_FALSE(ReadKeys(reader, "oops\n", 5, error));
    EXPECT_NE(error.find("line 2147483648: expected"), std::string::npos) << error;
}

// The simulator keeps only the changes its run reaches, but checks the order of all of them.
TEST(KeysScript, ChangesPastTheRunAreCheckedNotKept)
{
    KeysReader reader;
    reader.keepBefore = 100;
    std::string error;
    std::string text = "0 S\n99 L\n100 R\n2000000000 -\n";
    ASSERT_TRUE(ReadKeys(reader, text.data(), text.size(), error)) << error;
    EXPECT_EQ(reader.changes.size(), 2u);
    text = "150 U\n";
    EXPECT_FALSE(ReadKeys(reader, text.data(), text.size(), error));
    EXPECT_NE(error.find("line 5: frame 150 does not come after frame 2000000000"), std::string::npos) << error;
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
                       "5:a.png", "--png", "11999:C:\\b.png", "--stats", "--check", "--start-frame", "2147483000"},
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
    EXPECT_TRUE(options.check);
    EXPECT_EQ(options.startFrame, 2147483000);
    EXPECT_FALSE(options.help);

    SimOptions defaults;
    ASSERT_TRUE(Parse({"--frames", "0"}, defaults, error));
    EXPECT_EQ(defaults.seed, 1u);
    EXPECT_EQ(defaults.startFrame, 0);
    EXPECT_FALSE(defaults.check);

    // --help needs nothing else and stops the parse
    SimOptions help;
    ASSERT_TRUE(Parse({"--help", "--bogus"}, help, error));
    EXPECT_TRUE(help.help);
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
        {{"--frames", "5", "--dump", "x", "--png", "1:y", "--png", "4:x"}, "--dump and --png both name x"},
        {{"--frames", "5", "--dump", "\x1b[7m", "--png", "1:\x1b[7m"}, "--dump and --png both name \\x1B[7m"},
        {{"--frames", "5", "--start-frame", "2147483648"}, "--start-frame \"2147483648\""},
        {{"--frames", "5", "--check", "1"}, "unknown argument \"1\""},
        {{"--frames", "5", "\x1b[2J"}, "unknown argument \"\\x1B[2J\""},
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
