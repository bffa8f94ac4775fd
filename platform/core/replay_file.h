// The file a run records into: made by main before WinMain, through descriptors all the way, and handed to
// the recorder when its CreateFileA names it, so that nothing is looked up again by name.
#ifndef VEKMORA_PLATFORM_CORE_REPLAY_FILE_H
#define VEKMORA_PLATFORM_CORE_REPLAY_FILE_H

// Called by main before WinMain, unless a replay is watched or --no-record was given: makes the new file the
// run records into, unnamed for now, in the folder recordPath names (the replay folder when it is null), and
// takes its lock. recordPath's folder is reached as the simulator reaches its outputs' (never through
// another user's link in a folder others can write); what stands at its name may only be a regular file,
// which the recording replaces with a new file of this user's. The path to give WinMain with --record, or
// null when no file can be made (said on standard error: the game plays unrecorded).
const char *CoreMakeReplayFile(const char *recordPath);

// Called by CreateFileA for a file it is to create for writing: the descriptor made for path, now given its
// name (over the file at --record's name; a free name of the replay folder), or -1 when path is not that
// file's, or it is taken already. *error is 0, or the errno of a name that could not be given.
int CoreTakeReplayFile(const char *path, int *error);

// Called by main after WinMain: a file made but never taken is let go (said for --record: another copy of the
// game was brought forward instead); a replay of the folder that recorded nothing is removed, and the
// folder keeps its newest replays.
void CoreEndReplayFile(void);

#endif
