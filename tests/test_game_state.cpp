// The game's generator, angle offsets, ring allocation, one-time start and frame clock.
#include <math.h>
#include <stdlib.h>
#include <string.h>

#include "game/angle.h"
#include "test_game_fixture.h"

TEST(Random, SeedOneGivesTheKnownSequence)
{
    SeedRandom(1);
    const int32_t expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464};
    for (int32_t value : expected)
        EXPECT_EQ(NextRandom(), value);
}

TEST(Random, StateIsTheFull32BitsAndWraps)
{
    SeedRandom(0xFFFFFFFFu);
    NextRandom();
    EXPECT_EQ(RandomState(), 2316998u);
    SeedRandom(7);
    EXPECT_EQ(RandomState(), 7u);
}

// The step is pi/32 rounded to single precision: just above pi/32, so over a thousand turns no multiple
// lands on a quarter turn, and a radius of 64 is reached only by the cosine at angle 0.
TEST(Angle, StepIsPiOver32InSinglePrecision)
{
    EXPECT_EQ(ANGLE_STEP, (float)(M_PI / 32));
    EXPECT_GT((double)ANGLE_STEP, M_PI / 32);
    for (int64_t n = 0; n < 64 * 1000; n++) {
        ASSERT_LT(abs(SineOffset(64, n)), 64) << "n " << n;
        ASSERT_EQ(abs(CosineOffset(64, n)) == 64, n == 0) << "n " << n;
    }
}

// The step lies just above pi/32, so quarter turns fall short of a full radius.
TEST(Angle, OffsetsTruncateTowardZero)
{
    struct Case {
        int32_t radius;
        int64_t n;
        bool cosine;
        int32_t expected;
    };
    static const Case cases[] = {
        {128, 16, false, 127},  // 127.99999999999987
        {128, 48, false, -127},
        {64, 16, false, 63},
        {64, 0, true, 64},      // the only full 64
        {64, 32, true, -63},
        {64, 0, false, 0},
        {128, 1, false, 12},    // 12.546...
        {128, 33, false, -12},  // symmetric about the centre
    };
    for (const Case &c : cases) {
        int32_t got = c.cosine ? CosineOffset(c.radius, c.n) : SineOffset(c.radius, c.n);
        EXPECT_EQ(got, c.expected) << "radius " << c.radius << " n " << c.n << (c.cosine ? " cos" : " sin");
    }
}

TEST(Angle, WeaveOffsetsStayWithin127OverAFullTurn)
{
    int32_t low = 0, high = 0;
    for (int64_t n = 0; n < 64; n++) {
        int32_t offset = SineOffset(128, n);
        low = offset < low ? offset : low;
        high = offset > high ? offset : high;
    }
    EXPECT_EQ(low, -127);
    EXPECT_EQ(high, 127);
}

TEST_F(GameTest, RingAllocationLooksOnlyAtTheCursor)
{
    shotCursor = 63;
    EXPECT_EQ(TakeRingSlot(shots, &shotCursor), 63);
    EXPECT_TRUE(shots[63].alive);
    EXPECT_EQ(shotCursor, 0);

    // a busy slot at the cursor blocks, however many others are free
    shots[0].alive = true;
    EXPECT_EQ(TakeRingSlot(shots, &shotCursor), -1);
    EXPECT_EQ(shotCursor, 0);
    EXPECT_EQ(AliveShots(), 2);
}

TEST_F(GameTest, StartGameOnceRunsItsBodyOnce)
{
    gameStarted = false;
    memset(&player, 0, sizeof player);
    StartGameOnce();
    EXPECT_TRUE(gameStarted);
    EXPECT_EQ(player.x, 40);
    EXPECT_EQ(player.y, 240);
    EXPECT_TRUE(player.alive);
    uint32_t seeded = RandomState();

    player.x = 100;
    SeedRandom(5);
    StartGameOnce();
    EXPECT_EQ(player.x, 100);
    EXPECT_EQ(RandomState(), 5u);
    // seeded from the calendar time's low 32 bits, within a second or two of now
    uint32_t now = (uint32_t)time(nullptr);
    EXPECT_LE(now - seeded, 2u);
}

TEST_F(GameTest, FirstFrameRunsWithFrameCountZeroAndSpawns)
{
    HoldKeys({VK_SPACE});
    RunGameFrame();
    EXPECT_EQ(frameCount, 1);
    EXPECT_EQ(AliveShots(), 1);
    EXPECT_GE(AliveEnemies(), 1);
}

// The clock wraps to 0 past 2^31-1; mod operands stay non-negative and the level stays at its highest.
TEST_F(GameTest, FrameCounterWrapsAndTheLevelHolds)
{
    level = 4;
    frameCount = INT32_MAX;
    PlaceEnemy(10, BehaveWaveFollower, 300, 200).aux = 8;
    PlaceEnemy(11, BehaveOrbit, 300, 200);
    PlaceEnemy(12, BehaveWaveLeader, 300, 200);
    HoldKeys({VK_SPACE});
    RunGameFrame();
    EXPECT_EQ(frameCount, 0);
    EXPECT_EQ(level, 4);

    // frame 0 again: a level-4 wave, and a shot (0 is a multiple of 4)
    int32_t shotsBefore = AliveShots();
    RunGameFrame();
    EXPECT_EQ(frameCount, 1);
    EXPECT_EQ(AliveShots(), shotsBefore + 1);

    // the frames that raised the level do not lower it
    for (int32_t frame : {1500, 3500, 6500, 10000}) {
        frameCount = frame;
        RunGameFrame();
        EXPECT_EQ(level, 4) << "frame " << frame;
    }
}

TEST_F(GameTest, KillsStopAtTheLargestInt32)
{
    kills = INT32_MAX - 1;
    for (int32_t i = 0; i < 2; i++) {
        Actor &enemy = PlaceEnemy(i, BehaveChase, 300, 200);
        PlaceShot(i, 310, 205);
        HitTestShots(enemy);
        EXPECT_FALSE(enemy.alive);
    }
    EXPECT_EQ(kills, INT32_MAX);
}
