// The whole game state kept aside and put back: the watch's seeks and the benchmarks' repeated frames.
#ifndef VEKMORA_APPLIB_GAME_SNAPSHOT_H
#define VEKMORA_APPLIB_GAME_SNAPSHOT_H

#include <stdint.h>

#include "game/game.h"
#include "game/state_list.h"

// Everything a frame reads and changes: every global of the game's state list, and the generator's state.
struct GameSnapshot {
#define SNAPSHOT_MEMBER(name) decltype(::name) name;
    GAME_STATE_EACH(SNAPSHOT_MEMBER)
#undef SNAPSHOT_MEMBER
    uint32_t randomState;
};

// Called by the replay watcher as its frames pass and by the benchmarks: the game's state now.
void SaveGame(GameSnapshot &snapshot);

// Called by the replay watcher to go back or ahead, and by the benchmarks before each repeat: the game as it
// was when snapshot was saved; the frames after it run as they ran then.
void RestoreGame(const GameSnapshot &snapshot);

#endif
