// The game state listed once, for the code that handles it whole (tests, benchmark, dump, state hash).
#ifndef VEKMORA_GAME_STATE_LIST_H
#define VEKMORA_GAME_STATE_LIST_H

#include "game/game.h"

// Every global of game.h, each once. COUNTER(name) is an int32_t the dump writes as "name": value, in
// this order; RECORD(name) is the rest: the dump writes the frame, the player and the pools in shapes of
// their own, and leaves gameStarted out. The generator's state lives apart, behind SeedRandom and
// RandomState. A new global goes here, or the reset, snapshot and dump miss it.
#define GAME_STATE_LIST(COUNTER, RECORD) \
    RECORD(frameCount)                   \
    COUNTER(level)                       \
    COUNTER(kills)                       \
    COUNTER(shotCursor)                  \
    COUNTER(enemyCursor)                 \
    RECORD(player)                       \
    RECORD(shots)                        \
    RECORD(enemies)                      \
    RECORD(behaviours)                   \
    RECORD(gameStarted)

// For a user of the list that treats every global alike: GAME_STATE_LIST(EACH, EACH).
#define GAME_STATE_EACH(X) GAME_STATE_LIST(X, X)

// The eleven behaviours by name without "Behave", in the order the dump's reader knows them.
#define GAME_BEHAVIOUR_LIST(X) \
    X(Wrap)                    \
    X(Jitter)                  \
    X(Drift)                   \
    X(Split)                   \
    X(Chase)                   \
    X(Orbit)                   \
    X(Approach)                \
    X(WaveLeader)              \
    X(Climb)                   \
    X(Dive)                    \
    X(WaveFollower)

#endif
