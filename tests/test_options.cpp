// The game's options as every entry reads them: the table's rows for each build, from argument lists and
// the environment, the usage and help made from it; the record of a platform failure main reports, notices.
#include <errno.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <string>

#include "base/program_options.h"
#include "platform/core/failure.h"
#include "platform/core/notice.h"

namespace {

// The variables a case sets; the rest of the environment is not there.
struct Variables {
    const char *scale = nullptr;
    const char *integerScale = nullptr;
    const char *lowPower = nullptr;
    const char *lowLatency = nullptr;
};

const Variables *caseVariables;

char *CaseVariable(const char *name)
{
    const char *value = nullptr;
    if (strcmp(name, "VEKMORA_SCALE") == 0)
        value = caseVariables->scale;
    else if (strcmp(name, "VEKMORA_INTEGER_SCALE") == 0)
        value = caseVariables->integerScale;
    else if (strcmp(name, "VEKMORA_LOW_POWER") == 0)
        value = caseVariables->lowPower;
    else if (strcmp(name, "VEKMORA_LOW_LATENCY") == 0)
        value = caseVariables->lowLatency;
    return const_cast<char *>(value);
}

struct Reading {
    OptionsRead result;
    ProgramOptions options;
    std::string message;
};

// The arguments after the program's name, up to the first null.
Reading Read(const char *const *arguments, int count, const Variables &variables, unsigned builds)
{
    const char *argv[16] = {"vekmora"};
    int argc = 1;
    for (int i = 0; i < count && arguments[i]; i++)
        argv[argc++] = arguments[i];
    caseVariables = &variables;
    Reading reading;
    // what an earlier reading left must not show through
    memset(&reading.options, 0x5A, sizeof reading.options);
    char message[OPTION_MESSAGE_SIZE];
    memset(message, 'x', sizeof message);
    reading.result = ReadProgramOptions(argc, argv, CaseVariable, builds, &reading.options, message, sizeof message);
    reading.message = message;
    return reading;
}

std::string Shown(const char *text)
{
    return text ? "\"" + std::string(text) + "\"" : "null";
}

struct OptionsCase {
    const char *arguments[8] = {};
    Variables variables = {};
    unsigned builds = OPTION_LINUX;
    OptionsRead result = OPTIONS_RUN;
    // For OPTIONS_BAD, how the message begins.
    const char *says = nullptr;
    // For OPTIONS_RUN, the record.
    int scale = 0;
    bool integerScale = false;
    bool lowPower = false;
    bool lowLatency = false;
    const char *record = nullptr;
    const char *replay = nullptr;
    bool noRecord = false;
};

const unsigned WINDOWS = OPTION_WINDOWS;
const unsigned BROWSER = OPTION_BROWSER;

const OptionsCase OPTIONS_CASES[] = {
    {.arguments = {}},
    {.arguments = {}, .variables = {.scale = ""}},
    // the scale: a whole factor from 1 to 8, as the next argument or after "="
    {.arguments = {"--scale", "2"}, .scale = 2},
    {.arguments = {"--scale=8"}, .scale = 8},
    {.arguments = {"--scale", "01"}, .scale = 1},
    {.arguments = {"--scale", "2", "--scale", "3"}, .scale = 3},
    {.arguments = {}, .variables = {.scale = "3"}, .scale = 3},
    // the option wins over the variable, even over a bad one it replaces
    {.arguments = {"--scale", "4"}, .variables = {.scale = "2"}, .scale = 4},
    {.arguments = {"--scale", "4"}, .variables = {.scale = "two"}, .scale = 4},
    {.arguments = {"--scale", "0"}, .result = OPTIONS_BAD, .says = "--scale wants a whole number from 1 to 8, not \"0\""},
    {.arguments = {"--scale", "9"}, .result = OPTIONS_BAD, .says = "--scale wants a whole number from 1 to 8, not \"9\""},
    {.arguments = {"--scale", "4294967298"}, .result = OPTIONS_BAD, .says = "--scale wants a whole number from 1 to 8, not \"4294967298\""},
    {.arguments = {"--scale", "-2"}, .result = OPTIONS_BAD, .says = "--scale wants a whole number from 1 to 8, not \"-2\""},
    {.arguments = {"--scale", "+2"}, .result = OPTIONS_BAD, .says = "--scale wants a whole number from 1 to 8, not \"+2\""},
    {.arguments = {"--scale", "2x"}, .result = OPTIONS_BAD, .says = "--scale wants a whole number from 1 to 8, not \"2x\""},
    {.arguments = {"--scale", ""}, .result = OPTIONS_BAD, .says = "--scale wants a whole number from 1 to 8, not \"\""},
    {.arguments = {"--scale="}, .result = OPTIONS_BAD, .says = "--scale wants a whole number from 1 to 8, not \"\""},
    {.arguments = {"--scale"}, .result = OPTIONS_BAD, .says = "--scale needs a whole number from 1 to 8"},
    {.arguments = {}, .variables = {.scale = "two"}, .result = OPTIONS_BAD,
     .says = "VEKMORA_SCALE wants a whole number from 1 to 8, not \"two\""},
    {.arguments = {}, .variables = {.scale = "9"}, .result = OPTIONS_BAD, .says = "VEKMORA_SCALE wants"},
    // a terminal escape in a bad value is shown, not sent
    {.arguments = {"--scale", "\x1b[2J"}, .result = OPTIONS_BAD, .says = "--scale wants a whole number from 1 to 8, not \"\\x1B[2J\""},
    // what the table does not hold, a value glued on where none is taken among it
    {.arguments = {"--sclae", "2"}, .result = OPTIONS_BAD, .says = "unknown argument \"--sclae\" (usage: vekmora "},
    {.arguments = {"--integer-scale=1"}, .result = OPTIONS_BAD, .says = "unknown argument \"--integer-scale=1\""},
    {.arguments = {"--low-power=1"}, .result = OPTIONS_BAD, .says = "unknown argument \"--low-power=1\""},
    {.arguments = {"--record=a.replay"}, .result = OPTIONS_BAD, .says = "unknown argument \"--record=a.replay\""},
    // no option makes the game fullscreen: the word is refused, not passed on and played unrecorded
    {.arguments = {"--fullscreen"}, .result = OPTIONS_BAD, .says = "unknown argument \"--fullscreen\""},
    {.arguments = {"--scale", "2", "--fullscreen"}, .builds = WINDOWS, .result = OPTIONS_BAD,
     .says = "unknown argument \"--fullscreen\""},
    // the help ends the reading where it stands
    {.arguments = {"--help"}, .result = OPTIONS_HELP},
    {.arguments = {"-h", "--sclae"}, .result = OPTIONS_HELP},
    {.arguments = {"--sclae", "--help"}, .result = OPTIONS_BAD, .says = "unknown argument \"--sclae\""},
    // whole factors only in fullscreen: the option, or the variable at 1; the option wins over a bad one
    {.arguments = {"--integer-scale"}, .integerScale = true},
    {.arguments = {"--integer-scale", "--scale", "2"}, .scale = 2, .integerScale = true},
    {.arguments = {}, .variables = {.integerScale = "1"}, .integerScale = true},
    {.arguments = {}, .variables = {.integerScale = "0"}},
    {.arguments = {}, .variables = {.integerScale = ""}},
    {.arguments = {"--integer-scale"}, .variables = {.integerScale = "yes"}, .integerScale = true},
    {.arguments = {}, .variables = {.integerScale = "yes"}, .result = OPTIONS_BAD,
     .says = "VEKMORA_INTEGER_SCALE wants 0 or 1, not \"yes\""},
    {.arguments = {}, .variables = {.integerScale = "01"}, .result = OPTIONS_BAD, .says = "VEKMORA_INTEGER_SCALE wants 0 or 1, not \"01\""},
    // the low-power wait, the same way
    {.arguments = {"--low-power"}, .lowPower = true},
    {.arguments = {"--scale", "2", "--low-power"}, .scale = 2, .lowPower = true},
    {.arguments = {}, .variables = {.lowPower = "1"}, .lowPower = true},
    {.arguments = {}, .variables = {.lowPower = "0"}},
    {.arguments = {}, .variables = {.lowPower = ""}},
    {.arguments = {"--low-power"}, .variables = {.lowPower = "yes"}, .lowPower = true},
    {.arguments = {}, .variables = {.lowPower = "yes"}, .result = OPTIONS_BAD,
     .says = "VEKMORA_LOW_POWER wants 1 (low-power wait) or 0, not \"yes\""},
    {.arguments = {}, .variables = {.lowPower = "10"}, .result = OPTIONS_BAD, .says = "VEKMORA_LOW_POWER wants 1 (low-power wait) or 0, not \"10\""},
    {.arguments = {}, .variables = {.lowPower = " 1"}, .result = OPTIONS_BAD, .says = "VEKMORA_LOW_POWER wants 1 (low-power wait) or 0, not \" 1\""},
    {.arguments = {}, .variables = {.scale = "2", .lowPower = "on"}, .result = OPTIONS_BAD, .says = "VEKMORA_LOW_POWER wants"},
    // the low-latency present, the same way, alone or with the low-power wait
    {.arguments = {"--low-latency"}, .lowLatency = true},
    {.arguments = {"--low-latency", "--low-power"}, .lowPower = true, .lowLatency = true},
    {.arguments = {}, .variables = {.lowPower = "1", .lowLatency = "1"}, .lowPower = true, .lowLatency = true},
    {.arguments = {}, .variables = {.lowLatency = "0"}},
    {.arguments = {}, .variables = {.lowLatency = ""}},
    {.arguments = {"--low-latency"}, .variables = {.lowLatency = "0"}, .lowLatency = true},
    {.arguments = {"--low-power"}, .variables = {.lowLatency = "1"}, .lowPower = true, .lowLatency = true},
    {.arguments = {}, .variables = {.lowLatency = "yes"}, .result = OPTIONS_BAD,
     .says = "VEKMORA_LOW_LATENCY wants 1 (each frame shown at once) or 0, not \"yes\""},
    {.arguments = {}, .variables = {.lowLatency = "2"}, .result = OPTIONS_BAD, .says = "VEKMORA_LOW_LATENCY wants"},
    {.arguments = {"--low-latency=1"}, .result = OPTIONS_BAD, .says = "unknown argument \"--low-latency=1\""},
    // the replay options: a file each, the last one counting, at most one of them (a replay watched records nothing)
    {.arguments = {"--record", "a.replay", "--scale", "2"}, .scale = 2, .record = "a.replay"},
    {.arguments = {"--record", "one.replay", "--record", "two.replay"}, .record = "two.replay"},
    {.arguments = {"--replay", "x.replay"}, .replay = "x.replay"},
    {.arguments = {"--replay", "a.replay", "--no-record"}, .replay = "a.replay", .noRecord = true},
    {.arguments = {"--no-record"}, .noRecord = true},
    // a name is the next argument, whatever it looks like
    {.arguments = {"--record", "--low-power"}, .record = "--low-power"},
    {.arguments = {"--record"}, .result = OPTIONS_BAD, .says = "--record needs a file name"},
    {.arguments = {"--replay", ""}, .result = OPTIONS_BAD, .says = "--replay needs a file name"},
    {.arguments = {"--record", "a", "--replay", "b"}, .result = OPTIONS_BAD,
     .says = "--record, --no-record, --replay and REPLAY exclude each other (a replay watched is not recorded)"},
    {.arguments = {"--record", "a", "--no-record"}, .result = OPTIONS_BAD, .says = "--record, --no-record, --replay and REPLAY exclude each other"},
    {.arguments = {"--record", "a", "--replay", "b", "--no-record"}, .result = OPTIONS_BAD, .says = "--record, --no-record, --replay and REPLAY exclude each other"},
    // a file name alone is a replay to watch (what opening a .replay file passes), once, as --replay's
    {.arguments = {"a.replay"}, .replay = "a.replay"},
    {.arguments = {"--low-power", "a b.replay", "--scale", "2"}, .scale = 2, .lowPower = true, .replay = "a b.replay"},
    {.arguments = {"a.replay", "--no-record"}, .replay = "a.replay", .noRecord = true},
    {.arguments = {"a.replay", "b.replay"}, .result = OPTIONS_BAD, .says = "unknown argument \"b.replay\" (usage: "},
    {.arguments = {"--replay", "a.replay", "b.replay"}, .result = OPTIONS_BAD, .says = "--record, --no-record, --replay and REPLAY exclude each other"},
    {.arguments = {"a.replay", "--record", "b"}, .result = OPTIONS_BAD, .says = "--record, --no-record, --replay and REPLAY exclude each other"},
    // what starts with "-" is an option or nothing; an empty argument names no file
    {.arguments = {"-"}, .result = OPTIONS_BAD, .says = "unknown argument \"-\""},
    {.arguments = {"-a.replay"}, .result = OPTIONS_BAD, .says = "unknown argument \"-a.replay\""},
    {.arguments = {""}, .result = OPTIONS_BAD, .says = "unknown argument \"\""},
    // a name after an option that takes one is its value, not the replay
    {.arguments = {"--record", "a.replay"}, .record = "a.replay"},
    // Windows: any order, a name with spaces one argument as the runtime splits it, the variables too
    {.arguments = {"--low-power", "--scale", "2"}, .builds = WINDOWS, .scale = 2, .lowPower = true},
    {.arguments = {"--integer-scale", "--scale", "3"}, .builds = WINDOWS, .scale = 3, .integerScale = true},
    {.arguments = {"--record", "a b.replay", "--low-power"}, .builds = WINDOWS, .lowPower = true, .record = "a b.replay"},
    {.arguments = {"--low-power", "--record", "a b.replay", "--integer-scale", "--scale=2"}, .builds = WINDOWS,
     .scale = 2, .integerScale = true, .lowPower = true, .record = "a b.replay"},
    {.arguments = {"--replay", "w", "--integer-scale"}, .builds = WINDOWS, .integerScale = true, .replay = "w"},
    {.arguments = {"--scale", "2", "--low-latency", "--record", "a b.replay"}, .builds = WINDOWS, .scale = 2,
     .lowLatency = true, .record = "a b.replay"},
    {.arguments = {}, .variables = {.scale = "2", .lowPower = "1"}, .builds = WINDOWS, .scale = 2, .lowPower = true},
    {.arguments = {"--scale", "9", "--low-power"}, .builds = WINDOWS, .result = OPTIONS_BAD, .says = "--scale wants a whole number from 1 to 8, not \"9\""},
    {.arguments = {"--help"}, .builds = WINDOWS, .result = OPTIONS_HELP},
    // Windows records every run too, unless told not to; Explorer hands it a replay's path alone
    {.arguments = {"--no-record"}, .builds = WINDOWS, .noRecord = true},
    {.arguments = {"--no-record", "--low-power"}, .builds = WINDOWS, .lowPower = true, .noRecord = true},
    {.arguments = {"C:\\Users\\Ann Lee\\Documents\\run 1.replay"}, .builds = WINDOWS,
     .replay = "C:\\Users\\Ann Lee\\Documents\\run 1.replay"},
    {.arguments = {"--replay", "w", "--record", "r"}, .builds = WINDOWS, .result = OPTIONS_BAD,
     .says = "--record, --no-record, --replay and REPLAY exclude each other (a replay watched is not recorded)"},
    // the browser's page: the low-power wait and a replay; the window's scale is the page's, its variable unread
    {.arguments = {"--low-power", "--record", "/run.replay"}, .builds = BROWSER, .lowPower = true, .record = "/run.replay"},
    {.arguments = {"--low-power", "--low-latency", "--record", "/run.replay"}, .builds = BROWSER, .lowPower = true,
     .lowLatency = true, .record = "/run.replay"},
    {.arguments = {"--replay", "/watched.replay"}, .variables = {.scale = "two"}, .builds = BROWSER, .replay = "/watched.replay"},
    {.arguments = {"--scale", "2"}, .builds = BROWSER, .result = OPTIONS_BAD, .says = "unknown argument \"--scale\""},
    {.arguments = {"--help"}, .builds = BROWSER, .result = OPTIONS_BAD, .says = "unknown argument \"--help\""},
    {.arguments = {"--no-record"}, .builds = BROWSER, .result = OPTIONS_BAD, .says = "unknown argument \"--no-record\""},
    {.arguments = {"/watched.replay"}, .builds = BROWSER, .result = OPTIONS_BAD, .says = "unknown argument \"/watched.replay\""},
};

std::string Label(const OptionsCase &test)
{
    std::string label = test.builds == WINDOWS ? "windows:" : test.builds == BROWSER ? "browser:" : "linux:";
    for (const char *argument : test.arguments)
        if (argument)
            label += " " + Shown(argument);
    label += " / scale " + Shown(test.variables.scale) + ", integer " + Shown(test.variables.integerScale) +
             ", low power " + Shown(test.variables.lowPower) + ", low latency " + Shown(test.variables.lowLatency);
    return label;
}

TEST(Options, FromArgumentsAndVariables)
{
    for (const OptionsCase &test : OPTIONS_CASES) {
        SCOPED_TRACE(Label(test));
        Reading reading = Read(test.arguments, 8, test.variables, test.builds);
        ASSERT_EQ(reading.result, test.result) << reading.message;
        EXPECT_EQ(reading.message.find('\n'), std::string::npos) << reading.message;
        if (test.result == OPTIONS_BAD) {
            ASSERT_NE(test.says, nullptr);
            EXPECT_EQ(reading.message.substr(0, strlen(test.says)), test.says);
            continue;
        }
        const ProgramOptions &options = reading.options;
        EXPECT_EQ(options.help, test.result == OPTIONS_HELP);
        if (test.result == OPTIONS_HELP)
            continue;
        EXPECT_EQ(reading.message, "");
        EXPECT_EQ(options.scale, test.scale);
        EXPECT_EQ(options.integerScale, test.integerScale);
        EXPECT_EQ(options.lowPower, test.lowPower);
        EXPECT_EQ(options.lowLatency, test.lowLatency);
        EXPECT_EQ(Shown(options.recordPath), Shown(test.record));
        EXPECT_EQ(Shown(options.replayPath), Shown(test.replay));
        EXPECT_EQ(options.noRecord, test.noRecord);
    }
}

// One limit for the replay options' file names on every build: a longer name is refused, never cut or
// dropped (a replay left unread, a run left unrecorded).
TEST(Options, FileNamesUpToTheLimit)
{
    const unsigned builds[] = {OPTION_LINUX, OPTION_WINDOWS, OPTION_BROWSER};
    // REPLAY: the name alone, where the build takes it
    const char *options[] = {"--record", "--replay", "REPLAY"};
    const size_t lengths[] = {1, OPTION_PATH_MAX, OPTION_PATH_MAX + 1, 4108, 70000};
    for (unsigned build : builds) {
        for (const char *option : options) {
            bool alone = option[0] != '-';
            if (alone && build == OPTION_BROWSER)
                continue;
            for (size_t length : lengths) {
                SCOPED_TRACE(std::string(option) + " " + std::to_string(length) + " bytes, build " + std::to_string(build));
                std::string name = "/" + std::string(length - 1, 'n');
                const char *withOption[] = {option, name.c_str()};
                const char *nameAlone[] = {name.c_str()};
                Reading reading = alone ? Read(nameAlone, 1, Variables{}, build) : Read(withOption, 2, Variables{}, build);
                if (length <= OPTION_PATH_MAX) {
                    ASSERT_EQ(reading.result, OPTIONS_RUN) << reading.message;
                    const char *taken = option[4] == 'c' ? reading.options.recordPath : reading.options.replayPath;
                    EXPECT_EQ(taken, name.c_str());
                } else {
                    ASSERT_EQ(reading.result, OPTIONS_BAD);
                    EXPECT_EQ(reading.message, std::string(option) + ": the file name is too long (more than 4095 bytes)");
                }
            }
        }
    }
}

TEST(Options, LongBadValueIsCutShort)
{
    std::string longValue(5000, '7');
    const char *arguments[] = {"--scale", longValue.c_str()};
    Reading reading = Read(arguments, 2, Variables{}, OPTION_LINUX);
    ASSERT_EQ(reading.result, OPTIONS_BAD);
    EXPECT_LT(reading.message.size(), 160u) << reading.message;
    // the cut is marked outside the quotes, as the simulator marks it: the value does not end in dots
    EXPECT_NE(reading.message.find("not \"" + std::string(60, '7') + "\"..."), std::string::npos) << reading.message;
}

// The usage of each build names the options it takes, the replay options in one bracket; an unknown
// argument's message quotes it whole.
TEST(Options, UsageOfEachBuild)
{
    const struct {
        unsigned builds;
        const char *usage;
    } cases[] = {
        {OPTION_LINUX, "usage: vekmora [--scale N] [--integer-scale] [--low-power] [--low-latency] [--record FILE | --no-record | --replay FILE | REPLAY] "
                       "[--controls FILE] [--check-controls]"},
        {OPTION_WINDOWS, "usage: vekmora [--scale N] [--integer-scale] [--low-power] [--low-latency] [--record FILE | --no-record | --replay FILE | REPLAY] "
                         "[--controls FILE] [--check-controls]"},
        {OPTION_BROWSER, "usage: vekmora [--low-power] [--low-latency] [--record FILE | --replay FILE]"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.usage);
        char help[OPTION_HELP_SIZE];
        ASSERT_TRUE(ProgramHelp(c.builds, help, sizeof help));
        EXPECT_EQ(std::string(help).substr(0, std::string(help).find('\n')), c.usage);
        const char *arguments[] = {"--bad"};
        Reading reading = Read(arguments, 1, Variables{}, c.builds);
        EXPECT_EQ(reading.message, std::string("unknown argument \"--bad\" (") + c.usage + ")");
    }
}

// The help has a line for each option the build takes, with its variable, and none for the others; it
// names no library the build is made with.
TEST(Options, HelpHasALineForEachOptionTaken)
{
    const unsigned builds[] = {OPTION_LINUX, OPTION_WINDOWS, OPTION_BROWSER};
    for (unsigned build : builds) {
        SCOPED_TRACE("build " + std::to_string(build));
        char help[OPTION_HELP_SIZE];
        ASSERT_TRUE(ProgramHelp(build, help, sizeof help));
        std::string text = help;
        EXPECT_EQ(text.find("SDL"), std::string::npos);
        EXPECT_NE(text.back(), '\n');
        for (size_t i = 0; i < OPTION_ROW_COUNT; i++) {
            const OptionRow &row = OPTION_ROWS[i];
            std::string line = "\n  " + std::string(row.name);
            if (row.valueName)
                line += std::string(" ") + row.valueName;
            size_t at = text.find(line);
            // "--help" is not "--help-me", and "--record" is not "--record-all"
            if (at != std::string::npos && text[at + line.size()] != ' ' && text[at + line.size()] != ',')
                at = std::string::npos;
            // a name another build's row has may be this build's in a row of its own
            bool nameTaken = false;
            for (size_t j = 0; j < OPTION_ROW_COUNT; j++)
                nameTaken |= (OPTION_ROWS[j].builds & build) && strcmp(OPTION_ROWS[j].name, row.name) == 0;
            if (!(row.builds & build)) {
                if (!nameTaken) {
                    EXPECT_EQ(at, std::string::npos) << row.name;
                }
                continue;
            }
            ASSERT_NE(at, std::string::npos) << row.name;
            std::string shown = text.substr(at + 1, text.find('\n', at + 1) - at - 1);
            EXPECT_NE(shown.find(row.help), std::string::npos) << shown;
            if (row.variable) {
                EXPECT_NE(shown.find(std::string("(also ") + row.variable + "="), std::string::npos) << shown;
            }
        }
    }
    char help[OPTION_HELP_SIZE];
    ASSERT_TRUE(ProgramHelp(OPTION_LINUX, help, sizeof help));
    EXPECT_NE(strstr(help, "\n  --scale N          each pixel as NxN screen pixels, N from 1 to 8 (also VEKMORA_SCALE=N)\n"), nullptr)
        << help;
    EXPECT_NE(strstr(help, "\n  --help, -h         "), nullptr) << help;
    EXPECT_NE(strstr(help, "\n  --no-record        record nothing (else every run goes to $XDG_STATE_HOME/vekmora/replays/"), nullptr) << help;
    ASSERT_TRUE(ProgramHelp(OPTION_WINDOWS, help, sizeof help));
    EXPECT_NE(strstr(help, "\n  --no-record        record nothing (else every run goes to %LOCALAPPDATA%\\Vekmora\\replays\\,"), nullptr) << help;
    EXPECT_NE(strstr(help, "\n  REPLAY             a file name alone: show that replay, as --replay does"), nullptr) << help;
    // a buffer too small for it is filled as far as it goes and said so
    char small[40];
    EXPECT_FALSE(ProgramHelp(OPTION_LINUX, small, sizeof small));
    EXPECT_LT(strlen(small), sizeof small);
}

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
