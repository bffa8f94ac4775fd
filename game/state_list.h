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

// The behaviours by name without "Behave", in the order the dump's reader knows them. The order is
// also the state hash's encoding of a behaviour (its place, from 1): a new kind goes at the end.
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

// The number of the game's rules, which every replay names. Bump it with any change after which a seed and
// keys may play out otherwise (a rule, a constant, a behaviour added to the list above or changed), so that
// an older replay is said to be made with other rules instead of desyncing; then re-record the golden
// replay with scripts/rerecord-replay.sh.
static const uint32_t GAME_RULES_VERSION = 1;

#endif
