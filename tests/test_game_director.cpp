// The director: the spawn pool, waves and their random draws, the update pass order, level changes.
#include <iterator>
#include <set>
#include <vector>

#include "test_game_fixture.h"

using DirectorTest = GameTest;

// The eight kinds a wave chooses among, entry r mod 8, in the order the game's rules give them.
static const Behaviour WAVE_KINDS[] = {BehaveWrap,  BehaveJitter, BehaveDrift,    BehaveSplit,
                                       BehaveChase, BehaveOrbit,  BehaveApproach, BehaveWaveLeader};

static bool InSpawnPool(Behaviour behaviour)
{
    for (int32_t i = 0; SpawnPool[i] != nullptr; i++) {
        if (SpawnPool[i] == behaviour)
            return true;
    }
    return false;
}

// Enemies the wave of this frame created: the spawnable kinds only, not the followers they bring.
static int32_t SpawnedEnemies(void)
{
    int32_t count = 0;
    for (int32_t i = 0; i < POOL_SIZE; i++)
        count += enemies[i].alive && InSpawnPool(behaviours[i]) ? 1 : 0;
    return count;
}

// The list is closed by an empty entry after its eight kinds; the kinds only others create are not in it.
TEST(SpawnPool, EndsAfterEightKindsAndLeavesTheChildrenOut)
{
    ASSERT_EQ(SpawnPoolLength(), 8);
    EXPECT_EQ(SpawnPool[8], nullptr);
    for (Behaviour child : {BehaveClimb, BehaveDive, BehaveWaveFollower})
        EXPECT_FALSE(InSpawnPool(child));
}

// Wave size, then per enemy height, hit points and kind, each drawn in that order; every kind comes up.
TEST_F(DirectorTest, WaveDrawsItsRandomNumbersInOrder)
{
    std::set<Behaviour> kindsSeen;
    for (uint32_t seed = 1; seed <= 40; seed++) {
        ResetGame();
        level = 3;
        frameCount = 90 * 100;
        SeedRandom(seed);
        // no shots fly and the player is at the left edge: no enemy of the wave splits or dies in its first update
        player.x = 0;
        ReferenceRandom reference{seed};
        int32_t count = 1 + reference.Next() % 4;
        struct Expected {
            int32_t y, hp;
            Behaviour kind;
        } expected[4];
        for (int32_t i = 0; i < count; i++) {
            expected[i].y = 50 + reference.Next() % 410;
            expected[i].hp = 1 + 3 + reference.Next() % 4;
            expected[i].kind = WAVE_KINDS[reference.Next() % 8];
        }
        UpdateEnemies();
        ASSERT_EQ(SpawnedEnemies(), count) << "seed " << seed;
        for (int32_t i = 0; i < count; i++) {
            const Actor &enemy = enemies[i];
            EXPECT_EQ(behaviours[i], expected[i].kind) << "seed " << seed << " enemy " << i;
            EXPECT_EQ(enemy.baseY, expected[i].y) << "seed " << seed << " enemy " << i;
            EXPECT_EQ(enemy.hp, expected[i].hp) << "seed " << seed << " enemy " << i;
            kindsSeen.insert(behaviours[i]);
        }
    }
    EXPECT_EQ(kindsSeen, std::set<Behaviour>(std::begin(WAVE_KINDS), std::end(WAVE_KINDS)));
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
            if (enemies[i].alive && InSpawnPool(behaviours[i]))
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
