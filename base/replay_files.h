// The replay folder's files on every system: their names, and which of them go when a run has been recorded.
#ifndef VEKMORA_BASE_REPLAY_FILES_H
#define VEKMORA_BASE_REPLAY_FILES_H

#include <stddef.h>
#include <stdint.h>

enum {
    // Replays kept in the folder: the newest, and the longest of all besides; the others are removed.
    REPLAYS_KEPT = 20,
    REPLAYS_KEPT_LONGEST = 10,
    // Room for a replay's name: "YYYYMMDD-HHMMSSZ.replay", or with "-N" (2 to 99) after the time.
    REPLAY_NAME_SIZE = 32,
    // Names tried for one second's start: "...Z.replay", then "...Z-2.replay" and on.
    SAME_SECOND_NAMES = 99,
};

// A moment in UTC, as the system's calendar gives it (month and day from 1).
struct ReplayTime {
    int year, month, day, hour, minute, second;
};

// Called by what makes the folder's file for a run: its index-th name (from 1, up to SAME_SECOND_NAMES) for
// a run that started at start, into name (REPLAY_NAME_SIZE bytes).
void ReplayFileName(const ReplayTime &start, int index, char *name);

// True for a name ReplayFileName makes: the folder's other files are never the game's to remove.
bool IsReplayFileName(const char *name);

// One file of the replay folder, as its listing shows it: the folder's own files, never one in a folder
// of it (a replay the player moved into kept/ beside the others is no entry, so it is never removed).
struct ReplayEntry {
    const char *name;
    // Any clock and unit, later times larger: only the order counts.
    int64_t modified;
    // In bytes. It stands for the run's length: every second of a run adds a check line (26 bytes) and its
    // keys lines, so a quick start of a few frames is a few dozen bytes and a minute of play over 1.5 KB.
    int64_t size;
    // Another copy of the game has it open, writing it.
    bool inUse;
    // The file this run has just recorded.
    bool justWritten;
    // Set by ChooseReplaysToRemove.
    bool remove;
};

// Called after a recorded run, with every file of the folder: keeps the REPLAYS_KEPT newest replays (the one
// just written first, then by modification time, of two as new the later name) and the REPLAYS_KEPT_LONGEST
// largest of all replays (of two as large the newer), and marks the other replays to be removed, but for
// one in use. A file not named as a replay (one the player renamed) is never marked. The entries are sorted
// in the newest's order, the files that are no replays last; returns how many are marked.
size_t ChooseReplaysToRemove(ReplayEntry *entries, size_t count);

#endif
