// The game's invariants: the player's limits, the ring cursors, the shot count, counters that only rise,
// enemies driven by one of the game's behaviours.
#include "tools/sim/invariants.h"

#include <string.h>

#include "game/game.h"
#include "tools/sim/dump.h"

// A shot is fired every fourth frame and crosses the 606 pixels to the right edge at 8 per frame.
static const int32_t MOST_SHOTS_ALIVE = 19;

static std::string Number(int64_t value)
{
    return std::to_string(value);
}

std::string BrokenInvariant(Progress &progress)
{
    std::string broken;
    if (player.x < PLAYER_MIN_X || player.x > PLAYER_MAX_X || player.y < PLAYER_MIN_Y || player.y > PLAYER_MAX_Y)
        broken = "player at " + Number(player.x) + "," + Number(player.y) + " is outside " + Number(PLAYER_MIN_X) +
                 ".." + Number(PLAYER_MAX_X) + " x " + Number(PLAYER_MIN_Y) + ".." + Number(PLAYER_MAX_Y);
    else if (shotCursor < 0 || shotCursor >= POOL_SIZE)
        broken = "shotCursor " + Number(shotCursor) + " is outside 0..63";
    else if (enemyCursor < 0 || enemyCursor >= POOL_SIZE)
        broken = "enemyCursor " + Number(enemyCursor) + " is outside 0..63";
    else if (level < progress.level || level > 4)
        broken = "level went from " + Number(progress.level) + " to " + Number(level);
    else if (kills < progress.kills)
        broken = "kills went from " + Number(progress.kills) + " to " + Number(kills);
    if (!broken.empty())
        return broken;

    int32_t shotsAlive = 0;
    for (const Actor &shot : shots)
        shotsAlive += shot.alive ? 1 : 0;
    if (shotsAlive > MOST_SHOTS_ALIVE)
        return Number(shotsAlive) + " shots are alive, more than " + Number(MOST_SHOTS_ALIVE);
    for (int32_t i = 0; i < POOL_SIZE; i++) {
        if (enemies[i].alive && strcmp(BehaviourKind(behaviours[i]), "Unknown") == 0)
            return "enemy " + Number(i) + " is alive with no behaviour of the game's list";
    }
    progress.level = level;
    progress.kills = kills;
    return "";
}
