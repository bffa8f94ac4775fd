// The hit test: the inclusive box, one hit point per shot, the kill count.
#include "test_game_fixture.h"

using HitTest = GameTest;

// A shot's offset from the enemy's position, and whether a shot placed there counts as a hit.
struct BoxCase {
    int32_t dx, dy;
    bool hits;
};
// Offsets 0 to 64 across and 0 to 16 down hit, so the box covers 65 by 17 positions. The misses
// lie one pixel outside an edge, and the last one is outside two edges at once.
const BoxCase BOX_IS_INCLUSIVE_AND_IGNORES_THE_SPRITE_CASES[] = {
    {0, 0, true},    {64, 0, true},    {0, 16, true},  {64, 16, true}, {32, 8, true},
    {-1, 0, false},  {65, 0, false},   {0, -1, false}, {0, 17, false}, {65, 17, false},
};

class BoxIsInclusiveAndIgnoresTheSprite : public GameTest, public ::testing::WithParamInterface<BoxCase> {};

TEST_P(BoxIsInclusiveAndIgnoresTheSprite, Holds)
{
    const BoxCase &c = GetParam();
    // With three hit points a hit leaves 2, so the enemy survives and the kill count must stay at
    // 0.
    Actor &enemy = PlaceEnemy(0, BehaveChase, 300, 200, 3);
    PlaceShot(9, 300 + c.dx, 200 + c.dy);
    HitTestShots(enemy);
    EXPECT_EQ(enemy.hp, c.hits ? 2 : 3) << "shot at +" << c.dx << ",+" << c.dy;
    EXPECT_EQ(shots[9].alive, !c.hits) << "shot at +" << c.dx << ",+" << c.dy;
    EXPECT_TRUE(enemy.alive);
    EXPECT_EQ(kills, 0);
}
INSTANTIATE_TEST_SUITE_P(Cases, BoxIsInclusiveAndIgnoresTheSprite,
                         ::testing::ValuesIn(BOX_IS_INCLUSIVE_AND_IGNORES_THE_SPRITE_CASES));

TEST_F(HitTest, TwoShotsTakeTwoHitPointsForOneKill)
{
    Actor &enemy = PlaceEnemy(0, BehaveChase, 300, 200, 2);
    PlaceShot(3, 310, 205);
    // At offset (60, 16) this shot sits on the inclusive bottom edge. It takes the second hit
    // point, and kills rises only when hp reaches 0.
    PlaceShot(40, 360, 216);
    HitTestShots(enemy);
    EXPECT_EQ(enemy.hp, 0);
    EXPECT_FALSE(enemy.alive);
    EXPECT_FALSE(shots[3].alive);
    EXPECT_FALSE(shots[40].alive);
    EXPECT_EQ(kills, 1);
}

TEST_F(HitTest, ScanStopsAtTheKill)
{
    Actor &enemy = PlaceEnemy(0, BehaveChase, 300, 200, 1);
    PlaceShot(3, 310, 205);
    // Both shots overlap the enemy; slot 3 is scanned first and takes the last hit point, so slot
    // 4 must fly on.
    PlaceShot(4, 310, 205);
    HitTestShots(enemy);
    EXPECT_FALSE(enemy.alive);
    EXPECT_FALSE(shots[3].alive);
    EXPECT_TRUE(shots[4].alive);
    EXPECT_EQ(kills, 1);
}

// The test runs on the position it is given, alive or not.
TEST_F(HitTest, DeadEnemyStillTakesShots)
{
    Actor &enemy = PlaceEnemy(0, BehaveChase, 300, 200, 1);
    // PlaceEnemy sets alive, so it is cleared afterwards. The hit point left over still lets the
    // shot count a kill, so a caller that wants dead enemies skipped must check alive itself.
    enemy.alive = false;
    PlaceShot(0, 300, 200);
    HitTestShots(enemy);
    EXPECT_FALSE(shots[0].alive);
    EXPECT_EQ(kills, 1);
}
