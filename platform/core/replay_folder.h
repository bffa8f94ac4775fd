// Where the game keeps its replays when told nothing: a private folder, one file per run, the newest kept.
#ifndef VEKMORA_PLATFORM_CORE_REPLAY_FOLDER_H
#define VEKMORA_PLATFORM_CORE_REPLAY_FOLDER_H

#include <stddef.h>
#include <sys/stat.h>

#include "base/replay_files.h"

// Called by CoreMakeReplayFile (replay_file.cpp): opens $XDG_STATE_HOME/vekmora/replays (~/.local/state/...
// when unset), making the folders that are missing, one name at a time through descriptors; the state
// folder and each one under it must be this user's and writable by nobody else. The folder's descriptor,
// and its path in path; -1, said on standard error, when it cannot be used.
int CoreOpenReplayFolder(char *path, size_t pathSize);

// Called by CoreMakeReplayFile and CoreTakeReplayFile: the index-th name (from 1, up to SAME_SECOND_NAMES)
// for a run that started at time now, in UTC (REPLAY_NAME_SIZE bytes).
void CoreReplayName(long long now, int index, char *name);

// Called by CoreEndReplayFile after the run: removes the replays ChooseReplaysToRemove picks from folder's,
// the file just written being the one whose inode is kept's (none when null); a replay another copy of the
// game still writes holds its lock, and is in use.
void CorePruneReplays(int folder, const struct stat *kept);

#endif
