// The page's check of a replay before it starts a game to watch it: what the watcher takes, and the faults
// of the files a browser may be handed, named by their line.
#include <gtest/gtest.h>

#include <string>

#include "applib/replay_check.h"
#include "applib/replay_text.h"

namespace {

struct CheckCase {
    const char *name;
    std::string text;
    // empty when the replay is taken
    std::string error;
};

void PrintTo(const CheckCase &check, std::ostream *out)
{
    *out << check.name;
}

const std::string HEADER = "vekmora replay 1\nseed 7\n";

class ReplayCheck : public testing::TestWithParam<CheckCase> {};

TEST_P(ReplayCheck, TakesWhatTheWatcherTakesAndNamesTheLineOfAFault)
{
    const CheckCase &check = GetParam();
    char error[REPLAY_ERROR_SIZE] = "";
    bool taken = CheckReplayText(check.text.data(), check.text.size(), error);
    EXPECT_EQ(taken, check.error.empty());
    EXPECT_EQ(std::string(taken ? "" : error), check.error);
}

INSTANTIATE_TEST_SUITE_P(
    Files, ReplayCheck,
    testing::Values(
        CheckCase{"Whole", HEADER + "3 R\ncheck 59 00000000000000ab\nend 61 ffffffffffffffff\n", ""},
        // as the page offers a run's replay: cut after its last whole line, the rest left out
        CheckCase{"Cut", HEADER + "3 R\ncheck 59 00000000000000ab\n60 S", ""},
        CheckCase{"Empty", "", "replay line 1: not a replay: it is empty, or its first line is cut short"},
        CheckCase{"ZeroByte", HEADER + std::string("3 R\n4 \0S\n", 9),
                  "replay line 4: holds a zero byte; a replay is text"},
        CheckCase{"Binary", std::string("\x7F" "ELF\x02\x01\x01\0\0\0\n", 11),
                  "replay line 1: holds a zero byte; a replay is text"},
        CheckCase{"LongLine", HEADER + "# " + std::string(4095, 'x') + "\n",
                  "replay line 3 is too long (more than 4096 bytes), starting \"# " + std::string(58, 'x') + "\"..."},
        CheckCase{"BadLine", HEADER + "3 R\n4 Q\n",
                  "replay line 4: unknown key 'Q' in \"Q\" (use L R U D S, or - for none)"}),
    [](const testing::TestParamInfo<CheckCase> &param) { return std::string(param.param.name); });

}  // namespace
