// One JSON Lines record per frame: counters, cursors, generator, player, alive shots and enemies.
#include "tools/sim/dump.h"

#include <stdio.h>

#include "game/state_list.h"

// Builds each record by appending short formatted pieces to the caller's string, taking the values
// straight from the game's globals. A table generated from the game's own behaviour list turns an
// enemy's function pointer back into a name.
struct KindName {
    Behaviour behaviour;
    const char *name;
};

// An entry Foo in the list expands to {BehaveFoo, "Foo"}, so a behaviour added there gets its name
// here too.
static const KindName KIND_NAMES[] = {
#define KIND_NAME(name) {Behave##name, #name},
    GAME_BEHAVIOUR_LIST(KIND_NAME)
#undef KIND_NAME
};

const char *BehaviourKind(Behaviour behaviour)
{
    for (const KindName &kind : KIND_NAMES) {
        if (kind.behaviour == behaviour)
            return kind.name;
    }
    return "Unknown";
}

static void Append(std::string &out, const char *format, long long a, long long b = 0, long long c = 0)
{
    // snprintf cuts a piece at 127 characters, so a long record is split over several calls.
    // Arguments the format does not use are ignored.
    char buffer[128];
    snprintf(buffer, sizeof buffer, format, a, b, c);
    out += buffer;
}

void AppendDumpLine(std::string &out, int32_t frame)
{
    Append(out, "{\"frame\":%lld", frame);
#define APPEND_COUNTER(name) Append(out, ",\"" #name "\":%lld", name);
#define SKIP_RECORD(name)
    GAME_STATE_LIST(APPEND_COUNTER, SKIP_RECORD)
#undef APPEND_COUNTER
#undef SKIP_RECORD
    Append(out, ",\"rng\":%lld", (long long)RandomState());
    Append(out, ",\"player\":{\"x\":%lld,\"y\":%lld}", player.x, player.y);

    out += ",\"shots\":[";
    bool first = true;
    for (int32_t i = 0; i < POOL_SIZE; i++) {
        const Actor &shot = shots[i];
        if (!shot.alive)
            continue;
        if (!first)
            out += ',';
        // Cleared only once an alive slot is reached, so dead slots leave no stray comma: slots 2
        // and 5 alive give two objects with one comma between.
        first = false;
        Append(out, "{\"slot\":%lld,\"x\":%lld,\"y\":%lld}", i, shot.x, shot.y);
    }

    out += "],\"enemies\":[";
    first = true;
    for (int32_t i = 0; i < POOL_SIZE; i++) {
        const Actor &enemy = enemies[i];
        if (!enemy.alive)
            continue;
        if (!first)
            out += ',';
        first = false;
        Append(out, "{\"slot\":%lld,\"kind\":\"", i);
        out += BehaviourKind(behaviours[i]);
        Append(out, "\",\"x\":%lld,\"y\":%lld,\"aux\":%lld", enemy.x, enemy.y, enemy.aux);
        Append(out, ",\"baseY\":%lld,\"hp\":%lld}", enemy.baseY, enemy.hp);
    }
    out += "]}\n";
}
