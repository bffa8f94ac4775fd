// The simulator's inputs: its keys file and replay as read from disk, the command line.
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <string>

#include "applib/replay_text.h"
#include "tools/sim/options.h"

// A keys file or a replay on disk: each message names the file once, with the system's reason when it
// cannot be read and control bytes of its name escaped.
TEST(SimFiles, MessagesNameTheFileOnceWithTheReason)
{
    // mkdtemp replaces the XXXXXX inside this string, so from here on pattern holds the real
    // folder name. The assertion stops the test before anything is written if no folder could be
    // made.
    std::string pattern = ::testing::TempDir() + "vekmora_keys_XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    std::string folder = pattern + "/";
    for (const char *name : {"bad.keys", "bad.replay"}) {
        FILE *bad = fopen((folder + name).c_str(), "wb");
        ASSERT_NE(bad, nullptr);
        // The fifth character tells the two names apart: 'k' in bad.keys, 'r' in bad.replay. The
        // keys text goes wrong on its second line and the replay text on its third, which are the
        // line numbers the messages below must give.
        fputs(name[4] == 'k' ? "0 S\n5\n" : "vekmora replay 1\nseed 1\n5 X\n", bad);
        fclose(bad);
    }
    struct Case {
        bool keysFile;
        // name is the raw file name that is opened; shown is how the message must print it, with
        // control bytes as \x and two hex digits.
        std::string name, shown, expected;
    };
    // The % marks where the folder and the shown name go. An empty name leaves just the folder,
    // which gives the directory case. The \x9b literal is split because a hex escape would
    // otherwise swallow the 2 after it.
    const Case cases[] = {
        {true, "missing.keys", "missing.keys", "cannot read keys file %: No such file or directory"},
        {true, "", "", "cannot read keys file %: Is a directory"},
        {true, "bad.keys", "bad.keys", "%: keys file line 2: expected \"FRAME KEYS\""},
        {true, "\x1b[31m.keys", "\\x1B[31m.keys", "cannot read keys file %: No such file or directory"},
        {false, "missing.replay", "missing.replay", "cannot read the replay %: No such file or directory"},
        {false, "bad.replay", "bad.replay", "%: replay line 3: unknown key 'X' in \"X\""},
        {false, "\x9b" "2J.replay", "\\x9B2J.replay", "cannot read the replay %: No such file or directory"},
    };
    for (const Case &c : cases) {
        std::string expected = c.expected;
        // Only the first % is replaced, and each expected text needs one: without it find gives
        // npos and replace throws.
        expected.replace(expected.find('%'), 1, folder + c.shown);
        Replay read;
        char error[REPLAY_ERROR_SIZE];
        std::string path = folder + c.name;
        ReplayFileResult result =
            c.keysFile ? ReadKeysFile(path.c_str(), 100, &read, error) : ReadReplayFile(path.c_str(), &read, error);
        EXPECT_EQ(result, REPLAY_FILE_REFUSED) << expected;
        std::string said = error;
        // Only the start is compared, so a message may say more after the expected text.
        EXPECT_EQ(said.substr(0, expected.size()), expected);
        // The second search starts one character past the first hit, so it finds the folder only
        // if the message repeats it.
        EXPECT_EQ(said.find(folder, said.find(folder) + 1), std::string::npos) << "named twice: " << said;
    }
    // rmdir removes only an empty folder, so both files go first.
    remove((folder + "bad.keys").c_str());
    remove((folder + "bad.replay").c_str());
    rmdir(folder.c_str());
}

// The arguments start at the first option, with no program name before them.
static bool Parse(std::vector<const char *> args, SimOptions &options, std::string &error)
{
    return ParseOptions((int)args.size(), args.data(), options, error);
}

TEST(SimOptions, ParsesEveryOption)
{
    SimOptions options;
    std::string error;
    // The seed is the largest 32-bit unsigned value, and 11999 is the last of 12000 frames counted
    // from 0.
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
    // The value splits at its first colon, so the one after the drive letter stays in the path.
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
    // The numbers sit just past their limits: 2147483648 is one above the signed 32-bit maximum,
    // 4294967296 one above the unsigned. Five frames are 0 to 4, so a picture of frame 5 is
    // refused. The --dump clash is with the second --png, so checking the first alone would miss
    // it.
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
        // Fresh options for each case, so nothing parsed earlier can satisfy or upset a later one.
        SimOptions options;
        std::string error;
        EXPECT_FALSE(Parse(c.args, options, error)) << c.expected;
        EXPECT_NE(error.find(c.expected), std::string::npos) << "got \"" << error << "\"";
    }
}
