// The wave leader, which brings eight followers on its first update, and the followers weaving behind it.
#include "applib/applib.h"
#include "game/angle.h"
#include "game/enemy.h"

// "萌"
static const char LEADER_SPRITE[] = "\x96\x47";
// "え"
static const char FOLLOWER_SPRITE[] = "\x82\xA6";

static const int32_t FOLLOWERS = 8;
static const int32_t FOLLOWER_SPACING = 14;
static const int32_t WAVE_AMPLITUDE = 128;

// Follower k sits 14*k right of the leader and runs k frames ahead in phase (its aux). A busy slot leaves
// its follower out and the loop goes on, but the cursor stays on that slot, so every later follower finds
// it busy too.
static void CreateFollowers(const Actor &leader)
{
    for (int32_t k = 1; k <= FOLLOWERS; k++) {
        Actor *follower = CreateEnemy(BehaveWaveFollower);
        if (follower == nullptr)
            continue;
        follower->aux = k;
        follower->x = leader.x + FOLLOWER_SPACING * k;
        follower->y = leader.y;
        follower->baseY = leader.y;
        follower->hp = 1;
    }
}

void BehaveWaveLeader(Actor &enemy)
{
    // only on the first update: the director creates the leader at the entry edge and it then moves
    if (enemy.x == ENTRY_X)
        CreateFollowers(enemy);
    enemy.x -= 3;
    enemy.y = enemy.baseY + SineOffset(WAVE_AMPLITUDE, frameCount);
    DrawSprite(LEADER_SPRITE, enemy.x, enemy.y);
    LeaveAtLeftExit(enemy);
    HitTestShots(enemy);
}

void BehaveWaveFollower(Actor &enemy)
{
    enemy.x -= 3;
    // aux: the follower's phase, set by CreateFollowers
    enemy.y = enemy.baseY + SineOffset(WAVE_AMPLITUDE, (int64_t)enemy.aux + frameCount);
    DrawSprite(FOLLOWER_SPRITE, enemy.x, enemy.y);
    LeaveAtLeftExit(enemy);
    HitTestShots(enemy);
}
