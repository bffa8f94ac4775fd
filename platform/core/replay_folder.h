// Where the game keeps its replays when told nothing: a private folder, one file per run, the newest kept.
#ifndef VEKMORA_PLATFORM_CORE_REPLAY_FOLDER_H
#define VEKMORA_PLATFORM_CORE_REPLAY_FOLDER_H

#include <stddef.h>

enum {
    // Replays kept in the folder; older ones are removed.
    REPLAYS_KEPT = 20,
};

// Called by main before WinMain: makes $XDG_STATE_HOME/vekmora/replays (~/.local/state/... when unset)
// and in it a new, empty file named by the time (UTC), which the game then records into; its path goes to
// path. False, said on standard error, when the folder cannot be used.
bool CoreCreateReplayFile(char *path, size_t pathSize);

// Called by main after WinMain with that path: removes the file when the run recorded nothing (another
// window was brought forward, none could open), then keeps the newest REPLAYS_KEPT replays of the folder.
void CoreTidyReplays(const char *path);

#endif
