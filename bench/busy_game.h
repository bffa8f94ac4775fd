// The benchmarks' busy game: level 4, reached once from seed 7 with the space bar held, kept as a snapshot.
#ifndef VEKMORA_BENCH_BUSY_GAME_H
#define VEKMORA_BENCH_BUSY_GAME_H

#include "applib/frame_step.h"
#include "applib/game_keys.h"
#include "applib/game_snapshot.h"
#include "applib/renderer.h"
#include "game/game.h"

// Called by every benchmark that wants busy frames: the renderer started, and the game state at frame
// 10500 of that run, for RestoreGame.
inline const GameSnapshot &BusyGame(void)
{
    static GameSnapshot busy;
    static bool ready = false;
    if (!ready) {
        InitRenderer(nullptr);
        StartGameOnce();
        SeedRandom(7);
        while (frameCount < 10500)
            RunFrame(GAME_KEY_SPACE);
        SaveGame(busy);
        ready = true;
    }
    return busy;
}

#endif
