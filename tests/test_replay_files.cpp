// The replay folder's names and its pruning, as both systems' programs use them.
#include <gtest/gtest.h>
#include <string.h>

#include <set>
#include <string>
#include <vector>

#include "base/replay_files.h"

namespace {

TEST(ReplayFiles, NamedByTheStartInUtc)
{
    const struct {
        ReplayTime start;
        int index;
        const char *name;
    } cases[] = {
        {{2027, 1, 4, 4, 23, 28}, 1, "20270104-042328Z.replay"},
        {{2027, 1, 4, 4, 23, 28}, 2, "20270104-042328Z-2.replay"},
        {{1999, 12, 31, 23, 59, 59}, SAME_SECOND_NAMES, "19991231-235959Z-99.replay"},
        {{2000, 2, 29, 0, 0, 0}, 0, "20000229-000000Z.replay"},
    };
    for (const auto &c : cases) {
        char name[REPLAY_NAME_SIZE];
        ReplayFileName(c.start, c.index, name);
        EXPECT_STREQ(name, c.name);
        EXPECT_TRUE(IsReplayFileName(name)) << name;
    }
}

TEST(ReplayFiles, OnlyTheGamesNamesAreReplays)
{
    const char *replays[] = {"20270104-042328Z.replay", "20270104-042328Z-2.replay", "20270104-042328Z-99.replay"};
    const char *others[] = {
        "", ".replay", "notes.txt", "20270104-042328Z.replay.txt", "20270104-042328Z.REPLAY", "20270104-042328.replay",
        "2027010-4042328Z.replay", "20270104_042328Z.replay", "2027010x-042328Z.replay", "20270104-042328Z-.replay",
        "20270104-042328Z-100.replay", "20270104-042328Z-x.replay", "20270104-042328Z2.replay", "run.replay",
        "x20270104-042328Z.replay", "20270104-042328Z-2a.replay",
    };
    for (const char *name : replays)
        EXPECT_TRUE(IsReplayFileName(name)) << name;
    for (const char *name : others)
        EXPECT_FALSE(IsReplayFileName(name)) << name;
}

struct File {
    std::string name;
    int64_t modified;
    bool inUse = false;
    bool justWritten = false;
};

// The names ChooseReplaysToRemove marks, and checks that every entry came back once.
std::set<std::string> Removed(const std::vector<File> &files)
{
    std::vector<ReplayEntry> entries;
    for (const File &file : files)
        entries.push_back({file.name.c_str(), file.modified, 100, file.inUse, file.justWritten, true});
    size_t marked = ChooseReplaysToRemove(entries.data(), entries.size());
    std::set<std::string> removed, seen;
    for (const ReplayEntry &entry : entries) {
        seen.insert(entry.name);
        if (entry.remove)
            removed.insert(entry.name);
    }
    EXPECT_EQ(seen.size(), files.size());
    EXPECT_EQ(marked, removed.size());
    return removed;
}

// count replays named for the seconds 0, 1, ..., each modified at its own second: the later the newer.
std::vector<File> Replays(int count)
{
    std::vector<File> files;
    for (int i = 0; i < count; i++) {
        char name[REPLAY_NAME_SIZE];
        ReplayFileName({2027, 1, 4, 10, i / 60, i % 60}, 1, name);
        files.push_back({name, 1000 + i});
    }
    return files;
}

TEST(ReplayFiles, TheNewestAreKept)
{
    EXPECT_TRUE(Removed({}).empty());
    EXPECT_TRUE(Removed(Replays(REPLAYS_KEPT)).empty());

    std::vector<File> files = Replays(REPLAYS_KEPT + 3);
    EXPECT_EQ(Removed(files), (std::set<std::string>{files[0].name, files[1].name, files[2].name}));

    // by modification time, not by name: a replay copied in lately is new
    files[0].modified = 5000;
    EXPECT_EQ(Removed(files), (std::set<std::string>{files[1].name, files[2].name, files[3].name}));

    // of two as new, the later name stays
    files = Replays(REPLAYS_KEPT + 1);
    files[0].modified = files[1].modified;
    EXPECT_EQ(Removed(files), (std::set<std::string>{files[0].name}));
}

TEST(ReplayFiles, NeitherTheRunsOwnNorOneInUseNorAnotherFileGoes)
{
    std::vector<File> files = Replays(REPLAYS_KEPT + 3);
    // the run's own file is kept even when its clock says it is the oldest (the clock was set back)
    files[0].justWritten = true;
    files[0].modified = 1;
    // another copy of the game writes this one
    files[1].inUse = true;
    files.push_back({"notes.txt", 0});
    files.push_back({"run.replay", 1});
    files.push_back({"20270104-100000Z.replay.part", 2});
    // the run's own file takes a place: the three oldest others go, but the one in use
    EXPECT_EQ(Removed(files), (std::set<std::string>{files[2].name, files[3].name}));
}

}
