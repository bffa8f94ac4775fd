// The enemy director: waves at the right edge, the update pass over every alive enemy, the level changes.
#include "game/enemy.h"

// The kinds a wave draws from, entry r mod SpawnPoolLength().
const Behaviour SpawnPool[] = {
    BehaveWrap,       // 0 wrapper
    BehaveJitter,     // 1 jitterer
    BehaveDrift,      // 2 drifter
    BehaveSplit,      // 3 splitter
    BehaveChase,      // 4 chaser
    BehaveOrbit,      // 5 orbiter
    BehaveApproach,   // 6 approacher
    BehaveWaveLeader, // 7 wave leader
    nullptr,          // end of the list
};

struct LevelChange {
    int32_t frame;
    int32_t level;
};

// The level is set at the end of these frames.
static const LevelChange LEVEL_CHANGES[] = {
    {1500, 1},
    {3500, 2},
    {6500, 3},
    {10000, 4},
};

int32_t SpawnPoolLength(void)
{
    int32_t length = 0;
    while (SpawnPool[length] != nullptr)
        length++;
    return length;
}

// Height, hit points and kind are drawn in that order, and only once the slot is known to be free.
static bool SpawnEnemy(void)
{
    int32_t slot = TakeRingSlot(enemies, &enemyCursor);
    if (slot < 0)
        return false;
    Actor &enemy = enemies[slot];
    enemy.x = ENTRY_X;
    // the orbiter's centre x; the other kinds spawned here never read aux
    enemy.aux = ENTRY_X;
    enemy.y = RandomEntryY();
    enemy.baseY = enemy.y;
    enemy.hp = 1 + level + RandomBelow(4);
    behaviours[slot] = SpawnPool[RandomBelow(SpawnPoolLength())];
    return true;
}

// A busy slot at the cursor keeps the cursor there, so the rest of the wave would fail the same way.
static void SpawnWave(void)
{
    int32_t interval = (6 - level) * 30;
    if (frameCount % interval != 0)
        return;
    int32_t count = 1 + RandomBelow(level + 1);
    for (int32_t i = 0; i < count; i++) {
        if (!SpawnEnemy())
            return;
    }
}

// Slots are visited in order and alive is read on arrival, so children in higher slots move this frame.
static void UpdatePass(void)
{
    for (int32_t i = 0; i < POOL_SIZE; i++) {
        if (enemies[i].alive)
            behaviours[i](enemies[i]);
    }
}

// Only raises: after the frame counter wraps to 0 the game stays at its highest level.
static void ChangeLevel(void)
{
    for (const LevelChange &change : LEVEL_CHANGES) {
        if (frameCount == change.frame && level < change.level)
            level = change.level;
    }
}

void UpdateEnemies(void)
{
    SpawnWave();
    UpdatePass();
    ChangeLevel();
}
