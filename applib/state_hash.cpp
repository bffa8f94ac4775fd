// The hash of the game's state: FNV-1a 64 over its values serialised little-endian in a fixed order.
#include "applib/state_hash.h"

#include "game/game.h"
#include "game/state_list.h"

static const uint64_t FNV_OFFSET = 14695981039346656037ull;
static const uint64_t FNV_PRIME = 1099511628211ull;

// A behaviour is hashed as its place in this list (1 to 11), a null one as 0 and any other as 12:
// its address differs from one build to the next.
static const Behaviour HASHED_BEHAVIOURS[] = {
#define HASHED_BEHAVIOUR(name) Behave##name,
    GAME_BEHAVIOUR_LIST(HASHED_BEHAVIOUR)
#undef HASHED_BEHAVIOUR
};

static void HashByte(uint64_t &hash, uint8_t byte)
{
    hash = (hash ^ byte) * FNV_PRIME;
}

static void HashValue(uint64_t &hash, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        HashByte(hash, (uint8_t)(value >> shift));
}

static void HashValue(uint64_t &hash, int32_t value)
{
    HashValue(hash, (uint32_t)value);
}

static void HashValue(uint64_t &hash, bool value)
{
    HashByte(hash, value ? 1 : 0);
}

static void HashValue(uint64_t &hash, const Actor &actor)
{
    HashValue(hash, actor.x);
    HashValue(hash, actor.y);
    HashValue(hash, actor.aux);
    HashValue(hash, actor.baseY);
    HashValue(hash, actor.hp);
    HashValue(hash, actor.alive);
}

static void HashValue(uint64_t &hash, Behaviour behaviour)
{
    uint8_t number = 0;
    if (behaviour != nullptr) {
        number = sizeof HASHED_BEHAVIOURS / sizeof HASHED_BEHAVIOURS[0] + 1;
        for (uint8_t i = 0; i < sizeof HASHED_BEHAVIOURS / sizeof HASHED_BEHAVIOURS[0]; i++) {
            if (HASHED_BEHAVIOURS[i] == behaviour)
                number = (uint8_t)(i + 1);
        }
    }
    HashByte(hash, number);
}

template <typename T, int N> static void HashValue(uint64_t &hash, T (&values)[N])
{
    for (int i = 0; i < N; i++)
        HashValue(hash, values[i]);
}

uint64_t GameStateHash(void)
{
    uint64_t hash = FNV_OFFSET;
    HashValue(hash, RandomState());
    // every global in the list's order
#define HASH_STATE(name) HashValue(hash, name);
    GAME_STATE_EACH(HASH_STATE)
#undef HASH_STATE
    return hash;
}
