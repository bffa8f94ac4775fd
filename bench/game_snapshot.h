// The whole game state kept aside and put back, so that benchmarks can run the same frames again and again.
#ifndef VEKMORA_BENCH_GAME_SNAPSHOT_H
#define VEKMORA_BENCH_GAME_SNAPSHOT_H

#include <string.h>

#include "game/game.h"
#include "game/state_list.h"

// Everything a frame reads and changes.
struct GameSnapshot {
#define SNAPSHOT_MEMBER(name) decltype(::name) name;
    GAME_STATE_EACH(SNAPSHOT_MEMBER)
#undef SNAPSHOT_MEMBER
    uint32_t randomState;
};

inline void SaveGame(GameSnapshot &snapshot)
{
#define SAVE_STATE(name) memcpy(&snapshot.name, &name, sizeof name);
    GAME_STATE_EACH(SAVE_STATE)
#undef SAVE_STATE
    snapshot.randomState = RandomState();
}

inline void RestoreGame(const GameSnapshot &snapshot)
{
#define RESTORE_STATE(name) memcpy(&name, &snapshot.name, sizeof name);
    GAME_STATE_EACH(RESTORE_STATE)
#undef RESTORE_STATE
    SeedRandom(snapshot.randomState);
}

#endif
