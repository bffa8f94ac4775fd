// The game's state saved and restored whole, by its one list.
#include "applib/game_snapshot.h"

#include <string.h>

void SaveGame(GameSnapshot &snapshot)
{
#define SAVE_STATE(name) memcpy(&snapshot.name, &name, sizeof name);
    GAME_STATE_EACH(SAVE_STATE)
#undef SAVE_STATE
    snapshot.randomState = RandomState();
}

void RestoreGame(const GameSnapshot &snapshot)
{
#define RESTORE_STATE(name) memcpy(&name, &snapshot.name, sizeof name);
    GAME_STATE_EACH(RESTORE_STATE)
#undef RESTORE_STATE
    SeedRandom(snapshot.randomState);
}
