// The player: keys and limits, firing cadence, the one target, shot steering and removal.
#include <vector>

#include "test_game_fixture.h"

using PlayerTest = GameTest;

// One update of the player: where it starts, the keys held, and where it must end. CaseNamed turns
// name into the test's name with other characters as underscores, so names must still differ after
// that.
struct MoveCase {
    const char *name;
    std::initializer_list<int> keys;
    int32_t x, y;
    int32_t expectedX, expectedY;
};
// A step is 4 px per axis and the result is clamped to x 0 to 590 and y 50 to 460. From 588, a
// step right would give 592 and stops at 590.
const MoveCase MOVES_WITH_THE_ARROW_KEYS_INSIDE_ITS_LIMITS_CASES[] = {
    {"none", {}, 100, 200, 100, 200},
    {"left", {VK_LEFT}, 100, 200, 96, 200},
    {"right", {VK_RIGHT}, 100, 200, 104, 200},
    {"up", {VK_UP}, 100, 200, 100, 196},
    {"down", {VK_DOWN}, 100, 200, 100, 204},
    {"left and right cancel", {VK_LEFT, VK_RIGHT}, 100, 200, 100, 200},
    {"up and down cancel", {VK_UP, VK_DOWN}, 100, 200, 100, 200},
    {"diagonal", {VK_RIGHT, VK_DOWN}, 100, 200, 104, 204},
    {"right at 590", {VK_RIGHT}, 590, 200, 590, 200},
    {"right at 588", {VK_RIGHT}, 588, 200, 590, 200},
    {"left at 2", {VK_LEFT}, 2, 200, 0, 200},
    {"up at 52", {VK_UP}, 100, 52, 100, 50},
    {"down at 460", {VK_DOWN}, 100, 460, 100, 460},
    {"space only", {VK_SPACE}, 100, 200, 100, 200},
};

class MovesWithTheArrowKeysInsideItsLimits : public GameTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(MovesWithTheArrowKeysInsideItsLimits, Holds)
{
    const MoveCase &c = GetParam();
    // Frame 1 is off the four-frame firing cadence, so the case that holds space creates no shot.
    frameCount = 1;
    player.x = c.x;
    player.y = c.y;
    HoldKeys(c.keys);
    UpdatePlayer();
    EXPECT_EQ(player.x, c.expectedX) << c.name;
    EXPECT_EQ(player.y, c.expectedY) << c.name;
}
INSTANTIATE_TEST_SUITE_P(Cases, MovesWithTheArrowKeysInsideItsLimits,
                         ::testing::ValuesIn(MOVES_WITH_THE_ARROW_KEYS_INSIDE_ITS_LIMITS_CASES), CaseNamed());

TEST_F(PlayerTest, FiresOnEveryFourthFrameFromZero)
{
    HoldKeys({VK_SPACE});
    std::vector<int32_t> fired;
    // The loop itself advances frameCount, and the key stays down throughout, so only the cadence
    // decides which frames fire.
    for (frameCount = 0; frameCount < 13; frameCount++) {
        int32_t before = shotCursor;
        UpdatePlayer();
        // The cursor moves on only when a shot is created, which makes it a sign of firing even if
        // the shot is removed later.
        if (shotCursor != before)
            fired.push_back(frameCount);
    }
    EXPECT_EQ(fired, (std::vector<int32_t>{0, 4, 8, 12}));
}

TEST_F(PlayerTest, ShotFromTheRightLimitLivesUntilItReaches648)
{
    player.x = 590;
    HoldKeys({VK_SPACE});
    UpdatePlayer();
    // created at 624 and moved once in the same frame
    ASSERT_TRUE(shots[0].alive);
    EXPECT_EQ(shots[0].x, 632);
    EXPECT_EQ(shots[0].y, player.y);
    EXPECT_EQ(shots[0].aux, 8);

    // With the key released and the frame off the cadence, the next updates only move the existing
    // shot.
    HoldKeys({});
    frameCount = 1;
    UpdatePlayer();
    EXPECT_TRUE(shots[0].alive);
    EXPECT_EQ(shots[0].x, 640);
    // The shot survives at 640 and is removed by the step to 648; its slot keeps that last
    // position.
    UpdatePlayer();
    EXPECT_FALSE(shots[0].alive);
    EXPECT_EQ(shots[0].x, 648);
}

TEST_F(PlayerTest, NoShotWhenTheSlotAtTheCursorIsInFlight)
{
    // PlaceShot leaves shotCursor alone, so it still points at slot 0. A busy slot there blocks
    // the shot, with no search for a free one.
    PlaceShot(0, 300, 100);
    HoldKeys({VK_SPACE});
    UpdatePlayer();
    EXPECT_EQ(shotCursor, 0);
    EXPECT_EQ(AliveShots(), 1);
}

// Shots steer towards the leftmost enemy strictly between the player and the right edge.
struct TargetCandidate {
    // The slot is given explicitly because it decides ties, whatever order the candidates are
    // placed in.
    int32_t slot, x, y;
};
struct TargetCase {
    const char *name;
    std::vector<TargetCandidate> enemies;
    int32_t expectedY;  // the shot's y after one frame, from 240
};
// The player stands at 40, so targets lie from 41 to 639. A target at 80 gives -160 / 16 - 1 =
// -11, so the shot ends at 229; one at 400 gives 10 + 1, so it ends at 251.
const TargetCase TARGET_CASES[] = {
    {"no enemy: straight", {}, 240},
    {"one ahead", {{5, 300, 80}}, 240 + (80 - 240) / 16 - 1},
    {"leftmost wins", {{1, 400, 400}, {2, 300, 80}}, 240 + (80 - 240) / 16 - 1},
    {"tie: lowest slot", {{7, 300, 400}, {3, 300, 80}}, 240 + (80 - 240) / 16 - 1},
    {"at 640 is no target", {{0, 640, 80}}, 240},
    {"at the player's x is no target", {{0, 40, 80}}, 240},
    {"left of the player is no target", {{0, 10, 80}, {1, 639, 400}}, 240 + (400 - 240) / 16 + 1},
};

class TargetIsTheLeftmostEnemyInTheWindow : public GameTest, public ::testing::WithParamInterface<TargetCase> {};

TEST_P(TargetIsTheLeftmostEnemyInTheWindow, Holds)
{
    const TargetCase &c = GetParam();
    frameCount = 1;
    // Only UpdatePlayer runs here, so the enemies stay exactly where they are placed.
    for (const TargetCandidate &e : c.enemies)
        PlaceEnemy(e.slot, BehaveDrift, e.x, e.y);
    PlaceShot(0, 100, 240);
    UpdatePlayer();
    EXPECT_EQ(shots[0].y, c.expectedY) << c.name;
}
INSTANTIATE_TEST_SUITE_P(Cases, TargetIsTheLeftmostEnemyInTheWindow, ::testing::ValuesIn(TARGET_CASES), CaseNamed());

struct SteeringClosesWithoutOvershootCase {
    int32_t shotY, targetY, expectedY;
};
// The division truncates towards zero on both sides. Within 15 px its quotient is 0 and only the
// extra step of one pixel acts, so the shot lands on the target's height instead of swinging
// around it.
const SteeringClosesWithoutOvershootCase STEERING_CLOSES_WITHOUT_OVERSHOOT_CASES[] = {
    {180, 200, 182},  // 20 above: 20/16 = 1, then +1
    {199, 200, 200},  // 1 away reaches it
    {200, 200, 200},  // holds it
    {215, 200, 214},  // 15 below: -15/16 = 0, then -1
    {232, 200, 229},  // 32 below: -2, then -1
};

class SteeringClosesWithoutOvershoot : public GameTest,
                                       public ::testing::WithParamInterface<SteeringClosesWithoutOvershootCase> {};

TEST_P(SteeringClosesWithoutOvershoot, Holds)
{
    const SteeringClosesWithoutOvershootCase &c = GetParam();
    frameCount = 1;
    // At 500 the enemy is inside the target window and well ahead of the shot, so steering applies
    // in every case.
    PlaceEnemy(0, BehaveDrift, 500, c.targetY);
    PlaceShot(0, 100, c.shotY);
    UpdatePlayer();
    EXPECT_EQ(shots[0].y, c.expectedY) << "from " << c.shotY << " to " << c.targetY;
}
INSTANTIATE_TEST_SUITE_P(Cases, SteeringClosesWithoutOvershoot,
                         ::testing::ValuesIn(STEERING_CLOSES_WITHOUT_OVERSHOOT_CASES));

TEST_F(PlayerTest, ShotPastTheTargetsLeftEdgeFliesStraight)
{
    frameCount = 1;
    // The target is chosen relative to the player, so both shots share this enemy, and only their
    // own x after the move decides whether they steer.
    PlaceEnemy(0, BehaveDrift, 300, 100);
    PlaceShot(0, 292, 240);  // moves to 300: still steers
    PlaceShot(1, 293, 240);  // moves to 301: past the edge
    UpdatePlayer();
    // -140 / 16 truncates to -8, and the extra step makes it -9, so the shot ends at 231.
    EXPECT_EQ(shots[0].y, 240 + (100 - 240) / 16 - 1);
    EXPECT_EQ(shots[1].y, 240);
}
