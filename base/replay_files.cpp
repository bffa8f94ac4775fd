// The replay folder's names, made from a run's start in UTC and read back, and the choice of what is pruned.
#include "base/replay_files.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static const char EXTENSION[] = ".replay";
// "YYYYMMDD-HHMMSSZ"
static const size_t STAMP_LENGTH = 16;

void ReplayFileName(const ReplayTime &start, int index, char *name)
{
    // Each field to its width, so the name fits whatever the calendar says.
    unsigned year = (unsigned)start.year % 10000, month = (unsigned)start.month % 100, day = (unsigned)start.day % 100;
    unsigned hour = (unsigned)start.hour % 100, minute = (unsigned)start.minute % 100;
    unsigned second = (unsigned)start.second % 100;
    if (index <= 1)
        snprintf(name, REPLAY_NAME_SIZE, "%04u%02u%02u-%02u%02u%02uZ%s", year, month, day, hour, minute, second,
                 EXTENSION);
    else
        snprintf(name, REPLAY_NAME_SIZE, "%04u%02u%02u-%02u%02u%02uZ-%u%s", year, month, day, hour, minute, second,
                 (unsigned)index % 100, EXTENSION);
}

static bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsReplayFileName(const char *name)
{
    size_t length = strlen(name);
    size_t extension = sizeof EXTENSION - 1;
    if (length < STAMP_LENGTH + extension || strcmp(name + length - extension, EXTENSION) != 0)
        return false;
    for (size_t i = 0; i < STAMP_LENGTH; i++) {
        bool fits = i == 8 ? name[i] == '-' : i == 15 ? name[i] == 'Z' : IsDigit(name[i]);
        if (!fits)
            return false;
    }
    // nothing, or "-N" with N of one or two digits
    size_t rest = length - extension - STAMP_LENGTH;
    if (rest == 0)
        return true;
    return (rest == 2 || rest == 3) && name[STAMP_LENGTH] == '-' && IsDigit(name[STAMP_LENGTH + 1]) &&
           (rest == 2 || IsDigit(name[STAMP_LENGTH + 2]));
}

// The newest first: the file just written, then replays by modification time (the later name first among
// equals), then the files that are no replays.
static int NewestFirst(const void *a, const void *b)
{
    const ReplayEntry *left = (const ReplayEntry *)a;
    const ReplayEntry *right = (const ReplayEntry *)b;
    bool leftReplay = IsReplayFileName(left->name), rightReplay = IsReplayFileName(right->name);
    if (leftReplay != rightReplay)
        return leftReplay ? -1 : 1;
    if (left->justWritten != right->justWritten)
        return left->justWritten ? -1 : 1;
    if (left->modified != right->modified)
        return left->modified > right->modified ? -1 : 1;
    return strcmp(right->name, left->name);
}

size_t ChooseReplaysToRemove(ReplayEntry *entries, size_t count)
{
    if (count > 0)
        qsort(entries, count, sizeof *entries, NewestFirst);
    size_t replays = 0;
    while (replays < count && IsReplayFileName(entries[replays].name))
        replays++;
    // The largest replays, largest first: taken in the newest's order, so that of two as large the newer
    // comes first and stays.
    size_t longest[REPLAYS_KEPT_LONGEST];
    size_t longestCount = 0;
    for (size_t i = 0; i < replays; i++) {
        size_t at = longestCount;
        while (at > 0 && entries[longest[at - 1]].size < entries[i].size)
            at--;
        if (at == REPLAYS_KEPT_LONGEST)
            continue;
        if (longestCount < REPLAYS_KEPT_LONGEST)
            longestCount++;
        memmove(longest + at + 1, longest + at, (longestCount - 1 - at) * sizeof longest[0]);
        longest[at] = i;
    }
    for (size_t i = 0; i < count; i++)
        entries[i].remove = i >= REPLAYS_KEPT && i < replays && !entries[i].inUse && !entries[i].justWritten;
    for (size_t i = 0; i < longestCount; i++)
        entries[longest[i]].remove = false;
    size_t marked = 0;
    for (size_t i = 0; i < count; i++)
        marked += entries[i].remove;
    return marked;
}
