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
    int64_t size = 100;
    bool inUse = false;
    bool justWritten = false;
};

// The names ChooseReplaysToRemove marks, and checks that every entry came back once.
std::set<std::string> Removed(const std::vector<File> &files)
{
    std::vector<ReplayEntry> entries;
    for (const File &file : files)
        entries.push_back({file.name.c_str(), file.modified, file.size, file.inUse, file.justWritten, true});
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

// The replay of a run started at second i after 10:00 (and modified then): the later, the newer.
std::string Named(int i)
{
    char name[REPLAY_NAME_SIZE];
    ReplayFileName({2027, 1, 4, 10, i / 60, i % 60}, 1, name);
    return name;
}

// count replays, from second first on, each modified at its own second and size bytes long.
std::vector<File> Replays(int count, int first = 0, int64_t size = 100)
{
    std::vector<File> files;
    for (int i = first; i < first + count; i++)
        files.push_back({Named(i), 1000 + i, size});
    return files;
}

std::vector<File> Joined(std::vector<File> files, const std::vector<File> &more)
{
    files.insert(files.end(), more.begin(), more.end());
    return files;
}

std::set<std::string> NamesOf(const std::vector<File> &files)
{
    std::set<std::string> names;
    for (const File &file : files)
        names.insert(file.name);
    return names;
}

// A quick start (opened and closed: a header, a check at most, the end) is under a hundred bytes; a run of
// minutes is kilobytes.
const int64_t QUICK = 70;

struct Case {
    const char *what;
    std::vector<File> files;
    std::set<std::string> removed;
};

std::vector<Case> Cases(void)
{
    std::vector<Case> cases;
    cases.push_back({"an empty folder", {}, {}});
    cases.push_back({"the newest 20 and no more", Replays(REPLAYS_KEPT), {}});
    std::vector<File> files = Replays(REPLAYS_KEPT + 3);
    cases.push_back({"as long as each other: the newest 20 stay", files, NamesOf(Replays(3))});
    files[0].modified = 5000;
    cases.push_back({"by modification time, not by name: a replay copied in lately is new", files,
                     {Named(1), Named(2), Named(3)}});
    files = Replays(REPLAYS_KEPT + 1);
    files[0].modified = files[1].modified;
    cases.push_back({"of two as new, the later name stays", files, {Named(0)}});

    // twenty quick starts after twelve long runs: the ten longest of these stay
    std::vector<File> runs = Replays(12, 0, 5000);
    for (int i = 0; i < 12; i++)
        runs[i].size = 5000 + (i * 7 % 12) * 100;
    cases.push_back({"twenty quick starts keep the ten longest runs before them", Joined(runs, Replays(20, 100, QUICK)),
                     {Named(0), Named(7)}});
    cases.push_back({"of runs as long, the newer stays", Joined(Replays(12, 0, 5000), Replays(20, 100, QUICK)),
                     {Named(0), Named(1)}});
    // the newest 20 and the ten longest may be the same replays: 20 kept in all
    files = Joined(Replays(5, 0, QUICK), Replays(20, 100, 5000));
    cases.push_back({"the longest among the newest are kept once", files, NamesOf(Replays(5, 0, QUICK))});
    files = Joined(Replays(1, 0, 9000), Replays(30, 100, QUICK));
    cases.push_back({"one long run left behind by thirty quick starts stays", files, NamesOf(Replays(10, 100, QUICK))});

    // files the player named or moved: never the game's to remove, however old or short
    files = Replays(REPLAYS_KEPT + 1, 100);
    files.push_back({"my best run.replay", 0, QUICK});
    files.push_back({"20270104-100000Z-copy.replay", 1, QUICK});
    files.push_back({"kept", 2, 4096});
    files.push_back({"kept/20270104-100001Z.replay", 3, QUICK});
    files.push_back({"notes.txt", 4, 10});
    files.push_back({"20270104-100000Z.replay.part", 5, 10});
    cases.push_back({"renamed, in kept/ or no replay: never removed", files, {Named(100)}});

    // the run's own file is kept even when its clock says it is the oldest (the clock was set back) and it
    // is short; it takes one of the newest's places
    files = Replays(REPLAYS_KEPT + 3);
    files[0].justWritten = true;
    files[0].modified = 1;
    files[0].size = QUICK;
    cases.push_back({"the run just written stays, in one of the newest's places", files, {Named(1), Named(2), Named(3)}});
    // another copy of the game writes this one
    files = Replays(REPLAYS_KEPT + 3);
    files[0].inUse = true;
    files[0].size = QUICK;
    cases.push_back({"a replay in use stays", files, {Named(1), Named(2)}});
    return cases;
}

TEST(ReplayFiles, TheNewestAndTheLongestAreKept)
{
    for (const Case &c : Cases())
        EXPECT_EQ(Removed(c.files), c.removed) << c.what;
}

}
