// The director: what each wave brings, worked out from the rules, the update pass order, level changes.
#include <set>
#include <vector>

#include "test_game_fixture.h"

using DirectorTest = GameTest;

// The kinds that only other enemies create: a splitter's climber and diver, a wave leader's followers.
static bool IsChildKind(Behaviour behaviour)
{
    return behaviour == BehaveClimb || behaviour == BehaveDive || behaviour == BehaveWaveFollower;
}

// Enemies the wave of this frame created: not the followers they bring.
static int32_t SpawnedEnemies(void)
{
    int32_t count = 0;
    for (int32_t i = 0; i < POOL_SIZE; i++)
        count += enemies[i].alive && !IsChildKind(behaviours[i]) ? 1 : 0;
    return count;
}

// One wave worked out by hand from the generator's rule: the size (1 + r mod (level + 1)), then per enemy
// the height (50 + r mod 410), the hit points (1 + level + r mod 4) and the kind (entry r mod 8).
struct WaveCase {
    const char *name;
    uint32_t seed;
    int32_t level, frame, count;
    struct {
        Behaviour kind;
        int32_t y, hp;
    } enemies[5];
};
// Seed 1 steps through 41, 18467, 6334, 26500: one enemy (41 mod 1 = 0) at 50 + 17, with 1 + 2 hit
// points, kind 26500 mod 8 = 4, the chaser. Together the cases bring every kind the waves draw from.
static const WaveCase WAVE_CASES[] = {
    {"level0_seed1_frame0", 1, 0, 0, 1, {{BehaveChase, 67, 3}}},
    {"level1_seed4_frame1650", 4, 1, 1650, 2, {{BehaveDrift, 365, 5}, {BehaveWaveLeader, 175, 2}}},
    {"level2_seed10_frame3600", 10, 2, 3600, 3,
     {{BehaveApproach, 139, 3}, {BehaveDrift, 217, 3}, {BehaveSplit, 192, 5}}},
    {"level3_seed6_frame6570", 6, 3, 6570, 3, {{BehaveJitter, 163, 7}, {BehaveWrap, 336, 5}, {BehaveChase, 422, 4}}},
    {"level4_seed5_frame10020", 5, 4, 10020, 5,
     {{BehaveJitter, 453, 8},
      {BehaveWaveLeader, 240, 7},
      {BehaveWrap, 69, 5},
      {BehaveOrbit, 244, 6},
      {BehaveSplit, 306, 7}}},
    // the lowest height (50) and the most hit points (8)
    {"level4_seed11_frame10080", 11, 4, 10080, 5,
     {{BehaveOrbit, 228, 5},
      {BehaveDrift, 281, 8},
      {BehaveWaveLeader, 135, 7},
      {BehaveApproach, 176, 6},
      {BehaveWrap, 50, 8}}},
};

static void PrintTo(const WaveCase &c, std::ostream *out)
{
    *out << c.name;
}

class WaveFromTheRules : public GameTest, public ::testing::WithParamInterface<WaveCase> {};

TEST_P(WaveFromTheRules, SpawnsTheseEnemies)
{
    const WaveCase &c = GetParam();
    level = c.level;
    frameCount = c.frame;
    SeedRandom(c.seed);
    // no shots fly and the player is at the left edge: no enemy of the wave splits or dies in its first update
    player.x = 0;
    UpdateEnemies();
    ASSERT_EQ(SpawnedEnemies(), c.count);
    for (int32_t i = 0; i < c.count; i++) {
        EXPECT_EQ(behaviours[i], c.enemies[i].kind) << "enemy " << i;
        EXPECT_EQ(enemies[i].baseY, c.enemies[i].y) << "enemy " << i;
        EXPECT_EQ(enemies[i].hp, c.enemies[i].hp) << "enemy " << i;
    }
}
INSTANTIATE_TEST_SUITE_P(Waves, WaveFromTheRules, ::testing::ValuesIn(WAVE_CASES), CaseNamed());

// Over many seeds the waves bring each of the eight kinds that enter on their own, and no child but a
// wave leader's followers.
TEST_F(DirectorTest, WavesBringEveryKindButTheChildren)
{
    std::set<Behaviour> kindsSeen;
    for (uint32_t seed = 1; seed <= 300; seed++) {
        ResetGame();
        level = 4;
        frameCount = 600;
        player.x = 0;
        SeedRandom(seed);
        UpdateEnemies();
        bool leader = false, child = false;
        for (int32_t i = 0; i < POOL_SIZE; i++) {
            if (!enemies[i].alive)
                continue;
            leader = leader || behaviours[i] == BehaveWaveLeader;
            child = child || IsChildKind(behaviours[i]);
            if (!IsChildKind(behaviours[i]))
                kindsSeen.insert(behaviours[i]);
        }
        EXPECT_FALSE(child && !leader) << "seed " << seed;
    }
    const std::set<Behaviour> entering = {BehaveWrap,  BehaveJitter, BehaveDrift,    BehaveSplit,
                                          BehaveChase, BehaveOrbit,  BehaveApproach, BehaveWaveLeader};
    EXPECT_EQ(kindsSeen, entering);
}

// Over 300 seeds, a level's waves come in every size from one to its most, with every hit point count
// of its range.
struct WaveSizeCase {
    int32_t level, interval, maxCount;
};
const WaveSizeCase WAVE_SIZE_CASES[] = {{0, 180, 1}, {1, 150, 2}, {2, 120, 3}, {3, 90, 4}, {4, 60, 5}};

class WaveSizeAndHitPointsPerLevel : public GameTest, public ::testing::WithParamInterface<WaveSizeCase> {};

TEST_P(WaveSizeAndHitPointsPerLevel, Holds)
{
    const WaveSizeCase &c = GetParam();
    std::set<int32_t> counts, hps;
    for (uint32_t seed = 1; seed <= 300; seed++) {
        ResetGame();
        player.x = 0;
        level = c.level;
        frameCount = c.interval * 7;
        SeedRandom(seed);
        UpdateEnemies();
        counts.insert(SpawnedEnemies());
        for (int32_t i = 0; i < POOL_SIZE; i++) {
            if (enemies[i].alive && !IsChildKind(behaviours[i]))
                hps.insert(enemies[i].hp);
        }
    }
    std::set<int32_t> expectedCounts, expectedHps;
    for (int32_t n = 1; n <= c.maxCount; n++)
        expectedCounts.insert(n);
    for (int32_t hp = 1 + c.level; hp <= 4 + c.level; hp++)
        expectedHps.insert(hp);
    EXPECT_EQ(counts, expectedCounts) << "level " << c.level;
    EXPECT_EQ(hps, expectedHps) << "level " << c.level;
}
INSTANTIATE_TEST_SUITE_P(Levels, WaveSizeAndHitPointsPerLevel, ::testing::ValuesIn(WAVE_SIZE_CASES),
                         [](const ::testing::TestParamInfo<WaveSizeCase> &param) {
                             return "level" + std::to_string(param.param.level);
                         });

// Which frames of a real run start a wave: every 180 at level 0 (0 to 1440), and each later level's
// first wave at the first multiple of its interval after the frame that raised it, then every interval.
TEST_F(DirectorTest, WavesStartOnTheFramesOfEachLevel)
{
    std::vector<int32_t> waves;
    for (int32_t frame = 0; frame <= 10200; frame++) {
        // empty the pool so that nothing but a wave creates enemies, and no slot is busy
        memset(enemies, 0, sizeof enemies);
        uint32_t before = RandomState();
        RunGameFrame();
        if (RandomState() != before)
            waves.push_back(frame);
    }
    struct Stretch {
        int32_t first, interval, last;
    };
    static const Stretch stretches[] = {
        {0, 180, 1440}, {1650, 150, 3450}, {3600, 120, 6480}, {6570, 90, 9990}, {10020, 60, 10200},
    };
    std::vector<int32_t> expected;
    for (const Stretch &stretch : stretches)
        for (int32_t frame = stretch.first; frame <= stretch.last; frame += stretch.interval)
            expected.push_back(frame);
    EXPECT_EQ(waves, expected);
}

TEST_F(DirectorTest, LevelRisesAtTheEndOfFourFrames)
{
    std::vector<std::pair<int32_t, int32_t>> changes;
    int32_t previous = level;
    for (int32_t frame = 0; frame <= 10100; frame++) {
        // nothing alive: only the schedule matters here
        memset(enemies, 0, sizeof enemies);
        ASSERT_EQ(frameCount, frame);
        RunGameFrame();
        if (level != previous)
            changes.push_back({frame, level});
        previous = level;
    }
    const std::vector<std::pair<int32_t, int32_t>> expected = {{1500, 1}, {3500, 2}, {6500, 3}, {10000, 4}};
    EXPECT_EQ(changes, expected);
}

TEST_F(DirectorTest, BusySlotAtTheCursorBlocksTheWholeWave)
{
    level = 4;
    frameCount = 600;
    // a wrapper never leaves on its own
    PlaceEnemy(20, BehaveWrap, 300, 100);
    enemyCursor = 20;
    ReferenceRandom reference{1};
    reference.Next();  // the wave's size only
    UpdateEnemies();
    EXPECT_EQ(AliveEnemies(), 1);
    EXPECT_EQ(enemyCursor, 20);
    EXPECT_EQ(RandomState(), reference.state);
}

// The pass reads alive on arrival: a child in a higher slot moves in the frame it is made, a lower one next.
TEST_F(DirectorTest, UpdatePassSeesChildrenAboveButNotBelow)
{
    frameCount = 1;
    PlaceEnemy(62, BehaveSplit, 190, 300);
    // the children go to 63 and then 0
    UpdateEnemies();
    EXPECT_FALSE(enemies[62].alive);
    EXPECT_EQ(enemies[63].x, 182) << "climber moved in its first frame";
    EXPECT_EQ(enemies[63].y, 293);
    EXPECT_EQ(enemies[0].x, 185) << "diver waits for the next frame";
    EXPECT_EQ(enemies[0].y, 304);
    EXPECT_EQ(enemyCursor, 1);
}

// Frame 0 is a multiple of every interval, and level 0 waves are one enemy.
TEST_F(DirectorTest, FrameZeroSpawnsExactlyOneEnemy)
{
    for (uint32_t seed = 1; seed <= 50; seed++) {
        ResetGame();
        SeedRandom(seed);
        UpdateEnemies();
        EXPECT_EQ(SpawnedEnemies(), 1) << "seed " << seed;
    }
}
