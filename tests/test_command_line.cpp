// WinMain's command line: the low-power word and the replay to record or watch, as the entries write it.
#include <gtest/gtest.h>

#include <string>

#include "applib/command_line.h"

struct CommandLineCase {
    const char *line;
    bool lowPower;
    CommandLineReplay replay;
    const char *path;
};

static const CommandLineCase COMMAND_LINE_CASES[] = {
    {"", false, COMMAND_LINE_PLAY, ""},
    {"--low-power", true, COMMAND_LINE_PLAY, ""},
    {"--record \"a b.replay\"", false, COMMAND_LINE_RECORD, "a b.replay"},
    // the Linux and browser entries put the low-power word first
    {"--low-power --record \"run.replay\"", true, COMMAND_LINE_RECORD, "run.replay"},
    {"--low-power --replay \"x\"", true, COMMAND_LINE_WATCH, "x"},
    {"--replay plain", false, COMMAND_LINE_WATCH, "plain"},
    // a word that only starts like the option is not it
    {"--low-powered --record \"y\"", false, COMMAND_LINE_PLAY, ""},
    {"--record \"\"", false, COMMAND_LINE_PLAY, ""},
    // the Windows program's fullscreen word may stand before or after it
    {"--integer-scale --low-power --record r", true, COMMAND_LINE_RECORD, "r"},
    {"--low-power --integer-scale --replay w", true, COMMAND_LINE_WATCH, "w"},
    {"--integer-scale --replay w", false, COMMAND_LINE_WATCH, "w"},
};

TEST(CommandLine, LowPowerAndReplayTogether)
{
    for (const CommandLineCase &test : COMMAND_LINE_CASES) {
        char path[64];
        EXPECT_EQ(CommandLineHas(test.line, "--low-power"), test.lowPower) << test.line;
        EXPECT_EQ(ReadCommandLine(test.line, path, sizeof path), test.replay) << test.line;
        EXPECT_EQ(std::string(path), test.path) << test.line;
    }
}
