// The Linux entry's options (the low-power wait, the replay files, and the SDL2 backend's window scale through
// its option hook), the record of a platform failure main reports, notices.
#include <errno.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>

#include "platform/core/failure.h"
#include "platform/core/notice.h"
#include "platform/core/options.h"
#include "platform/sdl2/scale_option.h"

struct OptionsCase {
    const char *arguments[5];
    // VEKMORA_SCALE, which the backend reads; null for unset.
    const char *variable;
    OptionsResult result;
    int scale;
    // Part of the message a bad case must give.
    const char *says;
    const char *lowPowerVariable = nullptr;
    bool lowPower = false;
    // VEKMORA_INTEGER_SCALE, and whether fullscreen then keeps to whole factors.
    const char *integerVariable = nullptr;
    bool integerOnly = false;
};

static const OptionsCase OPTIONS_CASES[] = {
    {{}, nullptr, OPTIONS_RUN, 0, nullptr},
    {{}, "", OPTIONS_RUN, 0, nullptr},
    {{"--scale", "2"}, nullptr, OPTIONS_RUN, 2, nullptr},
    {{"--scale=8"}, nullptr, OPTIONS_RUN, 8, nullptr},
    {{"--scale", "01"}, nullptr, OPTIONS_RUN, 1, nullptr},
    {{}, "3", OPTIONS_RUN, 3, nullptr},
    // the option wins over the variable, even over a bad one it replaces
    {{"--scale", "4"}, "2", OPTIONS_RUN, 4, nullptr},
    {{"--scale", "4"}, "two", OPTIONS_RUN, 4, nullptr},
    {{"--scale", "0"}, nullptr, OPTIONS_BAD, 0, "--scale wants a whole number from 1 to 8, not \"0\""},
    {{"--scale", "9"}, nullptr, OPTIONS_BAD, 0, "not \"9\""},
    {{"--scale", "4294967298"}, nullptr, OPTIONS_BAD, 0, "not \"4294967298\""},
    {{"--scale", "-2"}, nullptr, OPTIONS_BAD, 0, "not \"-2\""},
    {{"--scale", "+2"}, nullptr, OPTIONS_BAD, 0, "not \"+2\""},
    {{"--scale", "2x"}, nullptr, OPTIONS_BAD, 0, "not \"2x\""},
    {{"--scale", ""}, nullptr, OPTIONS_BAD, 0, "not \"\""},
    {{"--scale="}, nullptr, OPTIONS_BAD, 0, "not \"\""},
    {{"--scale"}, nullptr, OPTIONS_BAD, 0, "--scale needs a whole number from 1 to 8"},
    {{}, "two", OPTIONS_BAD, 0, "VEKMORA_SCALE wants a whole number from 1 to 8, not \"two\""},
    {{}, "9", OPTIONS_BAD, 0, "VEKMORA_SCALE"},
    {{"--sclae", "2"}, nullptr, OPTIONS_BAD, 0, "unknown argument \"--sclae\""},
    // a terminal escape in a bad value is shown, not sent
    {{"--scale", "\x1b[2J"}, nullptr, OPTIONS_BAD, 0, "not \"\\x1B[2J\""},
    {{"--help"}, nullptr, OPTIONS_HELP, 0, nullptr},
    // whole factors only in fullscreen: the option, or the variable at 1; the option wins over a bad one
    {{"--integer-scale"}, nullptr, OPTIONS_RUN, 0, nullptr, nullptr, false, nullptr, true},
    {{"--integer-scale", "--scale", "2"}, nullptr, OPTIONS_RUN, 2, nullptr, nullptr, false, nullptr, true},
    {{}, nullptr, OPTIONS_RUN, 0, nullptr, nullptr, false, "1", true},
    {{}, nullptr, OPTIONS_RUN, 0, nullptr, nullptr, false, "0", false},
    {{}, nullptr, OPTIONS_RUN, 0, nullptr, nullptr, false, "", false},
    {{"--integer-scale"}, nullptr, OPTIONS_RUN, 0, nullptr, nullptr, false, "yes", true},
    {{}, nullptr, OPTIONS_BAD, 0, "VEKMORA_INTEGER_SCALE wants 0 or 1, not \"yes\"", nullptr, false, "yes", false},
    {{}, nullptr, OPTIONS_BAD, 0, "not \"01\"", nullptr, false, "01", false},
    {{"--integer-scale=1"}, nullptr, OPTIONS_BAD, 0, "unknown argument \"--integer-scale=1\""},
    // the replay options: a file each, and at most one of them (a replay watched records nothing)
    {{"--record", "a.replay", "--scale", "2"}, nullptr, OPTIONS_RUN, 2, nullptr},
    {{"--replay", "a.replay", "--no-record"}, nullptr, OPTIONS_RUN, 0, nullptr},
    {{"--record"}, nullptr, OPTIONS_BAD, 0, "--record needs a file name"},
    {{"--replay", ""}, nullptr, OPTIONS_BAD, 0, "--replay needs a file name"},
    {{"--record", "a", "--replay", "b"}, nullptr, OPTIONS_BAD, 0, "exclude each other"},
    {{"--record", "a", "--no-record"}, nullptr, OPTIONS_BAD, 0, "exclude each other"},
    {{"--record", "a", "--record", "b"}, nullptr, OPTIONS_RUN, 0, nullptr},
    {{"--low-power"}, nullptr, OPTIONS_RUN, 0, nullptr, nullptr, true},
    {{"--scale", "2", "--low-power"}, nullptr, OPTIONS_RUN, 2, nullptr, nullptr, true},
    {{}, nullptr, OPTIONS_RUN, 0, nullptr, "1", true},
    {{}, nullptr, OPTIONS_RUN, 0, nullptr, "0", false},
    {{}, nullptr, OPTIONS_RUN, 0, nullptr, "", false},
    // the option wins over a bad variable too
    {{"--low-power"}, nullptr, OPTIONS_RUN, 0, nullptr, "yes", true},
    {{}, nullptr, OPTIONS_BAD, 0, "VEKMORA_LOW_POWER wants 1 (low-power wait) or 0, not \"yes\"", "yes"},
    {{}, nullptr, OPTIONS_BAD, 0, "not \"10\"", "10"},
    {{}, nullptr, OPTIONS_BAD, 0, "not \" 1\"", " 1"},
    {{}, "2", OPTIONS_BAD, 0, "VEKMORA_LOW_POWER", "on"},
    {{"--low-power=1"}, nullptr, OPTIONS_BAD, 0, "unknown argument \"--low-power=1\""},
};

TEST(Options, FromTheCommandLineAndTheEnvironment)
{
    for (const OptionsCase &test : OPTIONS_CASES) {
        const char *argv[6] = {"vekmora"};
        int argc = 1;
        while (argc < 6 && test.arguments[argc - 1])
            argv[argc] = test.arguments[argc - 1], argc++;
        char message[512];
        std::string label = std::string(argc > 1 ? argv[1] : "-") + " " + (argc > 2 ? argv[2] : "") + " / " +
                            (test.variable ? test.variable : "unset") + " / " +
                            (test.lowPowerVariable ? test.lowPowerVariable : "unset");
        label += std::string(" / integer ") + (test.integerVariable ? test.integerVariable : "unset");
        if (test.variable)
            setenv("VEKMORA_SCALE", test.variable, 1);
        else
            unsetenv("VEKMORA_SCALE");
        if (test.integerVariable)
            setenv("VEKMORA_INTEGER_SCALE", test.integerVariable, 1);
        else
            unsetenv("VEKMORA_INTEGER_SCALE");
        EXPECT_EQ(CoreReadOptions(argc, argv, test.lowPowerVariable, message, sizeof message), test.result)
            << label;
        if (test.result == OPTIONS_RUN) {
            EXPECT_EQ(RequestedScale(), test.scale) << label;
            EXPECT_EQ(CoreRequestedLowPower(), test.lowPower) << label;
            EXPECT_EQ(IntegerScaleOnly(), test.integerOnly) << label;
        }
        if (test.says) {
            EXPECT_NE(strstr(message, test.says), nullptr) << label << ": " << message;
        }
        EXPECT_EQ(strchr(message, '\n'), nullptr) << label;
    }
}

TEST(Options, ReplayFilesAreKeptForMain)
{
    unsetenv("VEKMORA_SCALE");
    const char *argv[] = {"vekmora", "--record", "one.replay", "--record", "two.replay"};
    char message[512];
    ASSERT_EQ(CoreReadOptions(5, argv, nullptr, message, sizeof message), OPTIONS_RUN);
    EXPECT_STREQ(CoreRecordPath(), "two.replay") << "the last one counts";
    EXPECT_EQ(CoreReplayPath(), nullptr);
    EXPECT_FALSE(CoreRecordingRefused());
    const char *watch[] = {"vekmora", "--replay", "x.replay"};
    ASSERT_EQ(CoreReadOptions(3, watch, nullptr, message, sizeof message), OPTIONS_RUN);
    EXPECT_EQ(CoreRecordPath(), nullptr);
    EXPECT_STREQ(CoreReplayPath(), "x.replay");
    const char *none[] = {"vekmora", "--no-record"};
    ASSERT_EQ(CoreReadOptions(2, none, nullptr, message, sizeof message), OPTIONS_RUN);
    EXPECT_TRUE(CoreRecordingRefused());
    EXPECT_EQ(CoreReplayPath(), nullptr);
}

TEST(Options, LongBadValueIsCutShort)
{
    unsetenv("VEKMORA_SCALE");
    const char *argv[] = {"vekmora", "--scale", nullptr};
    std::string longValue(5000, '7');
    argv[2] = longValue.c_str();
    char message[512];
    ASSERT_EQ(CoreReadOptions(3, argv, nullptr, message, sizeof message), OPTIONS_BAD);
    EXPECT_LT(strlen(message), 160u) << message;
    // the cut is marked outside the quotes, as the simulator marks it: the value does not end in dots
    EXPECT_NE(strstr(message, ("not \"" + std::string(60, '7') + "\"...").c_str()), nullptr) << message;
}

TEST(PlatformFailure, FirstReasonIsKeptOnOneLine)
{
    EXPECT_EQ(CorePlatformFailure(), nullptr);
    CorePlatformFailed("cannot open a window: X11\nnot available\r");
    CorePlatformFailed("a later failure");
    ASSERT_NE(CorePlatformFailure(), nullptr);
    EXPECT_STREQ(CorePlatformFailure(), "cannot open a window: X11 not available ");
}

// What CoreNotice writes on standard error for one message.
static std::string Noticed(const char *text)
{
    fflush(stderr);
    FILE *capture = tmpfile();
    int saved = dup(STDERR_FILENO);
    dup2(fileno(capture), STDERR_FILENO);
    CoreNotice("folder %s here", text);
    fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    std::string told;
    rewind(capture);
    int c;
    while ((c = fgetc(capture)) != EOF)
        told += (char)c;
    fclose(capture);
    return told;
}

// A name from the environment (XDG_RUNTIME_DIR, DISPLAY) reaches the terminal with its control characters
// (C0, DEL, C1 in UTF-8 and as bare bytes) and whatever is not UTF-8 escaped, as the simulator shows names.
TEST(Notice, EscapesControlCharactersAndKeepsUTF8)
{
    struct Case {
        const char *name, *shown;
    };
    static const Case cases[] = {
        {"/run/user/0", "/run/user/0"},
        {"/tmp/\x1b]0;owned\x07\x7f", "/tmp/\\x1B]0;owned\\x07\\x7F"},
        {"\xc2\x9b" "31m csi", "\\xC2\\x9B31m csi"},
        {"\xc2\x85 \xc2\x9f \xc2\xa0", "\\xC2\\x85 \\xC2\\x9F \xc2\xa0"},
        {"\x9b" "31m bare", "\\x9B31m bare"},
        {"caf\xc3\xa9 \xe3\x82\xb4\xe3\x82\xb7\xe3\x83\x83\xe3\x82\xaf \xf0\x9f\x9a\x80",
         "caf\xc3\xa9 \xe3\x82\xb4\xe3\x82\xb7\xe3\x83\x83\xe3\x82\xaf \xf0\x9f\x9a\x80"},
        {"\xc0\x9b \xe0\x82\x9b \xed\xa0\x80", "\\xC0\\x9B \\xE0\\x82\\x9B \\xED\\xA0\\x80"},
        {"cut \xe3\x82", "cut \\xE3\\x82"},
    };
    for (const Case &c : cases) {
        std::string expected = std::string(program_invocation_short_name) + ": folder " + c.shown + " here\n";
        EXPECT_EQ(Noticed(c.name), expected) << c.shown;
    }
}
