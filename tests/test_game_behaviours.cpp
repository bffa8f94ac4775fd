// The eleven enemy behaviours: one step of each, the left exit, the hit test, the children they create.
#include <vector>

#include "applib/applib.h"
#include "applib/renderer.h"
#include "test_game_fixture.h"

using BehaviourTest = GameTest;

// A kind reads just the fields it needs: an orbiter takes aux and baseY as the centre it circles,
// while a follower takes aux as its place in the wave and baseY as the height it sways about. For
// the other kinds in the table both are 0.
struct OneStepOfTheMovingKindsCase {
    const char *name;
    Behaviour behaviour;
    int32_t x, y, aux, baseY;
    int32_t expectedX, expectedY;
};
// the player is at (40, 240) and frameCount is 0
const OneStepOfTheMovingKindsCase ONE_STEP_OF_THE_MOVING_KINDS_CASES[] = {
    {"wrapper", BehaveWrap, 300, 100, 0, 0, 293, 100},
    {"drifter", BehaveDrift, 300, 100, 0, 0, 299, 100},
    {"chaser 15 below holds", BehaveChase, 300, 255, 0, 0, 296, 255},
    {"chaser 32 below closes", BehaveChase, 300, 272, 0, 0, 296, 270},
    {"chaser above closes", BehaveChase, 300, 100, 0, 0, 296, 108},
    {"orbiter at frame 0", BehaveOrbit, 640, 0, 640, 200, 638, 264},
    {"approacher rushes", BehaveApproach, 200, 300, 0, 0, 188, 293},
    {"approacher gap under 8 hovers", BehaveApproach, 111, 300, 0, 0, 111, 293},
    {"approacher at the point drifts", BehaveApproach, 104, 300, 0, 0, 103, 300},
    {"climber", BehaveClimb, 300, 100, 0, 0, 297, 97},
    {"diver", BehaveDive, 300, 100, 0, 0, 297, 103},
    {"follower 3 ahead", BehaveWaveFollower, 300, 0, 3, 200, 297, 200 + 37},
    {"leader away from entry", BehaveWaveLeader, 300, 0, 0, 200, 297, 200},
};

// The jitterer and the splitter are not in this table: one moves by a random number and the other
// is followed over many updates, so each has tests of its own below.
class OneStepOfTheMovingKinds : public GameTest, public ::testing::WithParamInterface<OneStepOfTheMovingKindsCase> {};

// Divisions here drop the remainder. The chaser goes 4 left and closes a sixteenth of the height
// gap: 32 below gives 2, 15 below gives 0. The approacher aims 64 right of the player, at 104, and
// closes an eighth: from 200 the gap of 96 gives 12, so 188, and 60 in height gives 7, so 293. A
// gap of 7 gives 0, which is why it hovers at 111.
TEST_P(OneStepOfTheMovingKinds, Holds)
{
    const OneStepOfTheMovingKindsCase &c = GetParam();
    Actor &enemy = PlaceEnemy(0, c.behaviour, c.x, c.y);
    // Set after the enemy is placed and before its one update, so the case's own values are the
    // ones the behaviour reads.
    enemy.aux = c.aux;
    enemy.baseY = c.baseY;
    c.behaviour(enemy);
    EXPECT_EQ(enemy.x, c.expectedX) << c.name;
    EXPECT_EQ(enemy.y, c.expectedY) << c.name;
    EXPECT_TRUE(enemy.alive) << c.name;
    // The generator starts each test at state 1, so an unchanged state proves that nothing was
    // drawn. A stray draw would shift every later random number of a game.
    EXPECT_EQ(RandomState(), 1u) << c.name << " drew a random number";
}
INSTANTIATE_TEST_SUITE_P(Cases, OneStepOfTheMovingKinds,
                         ::testing::ValuesIn(ONE_STEP_OF_THE_MOVING_KINDS_CASES), CaseNamed());

// The point aimed at follows the player: with player.x at 0 it is 64, the gap from 200 is 136, and
// an eighth of that is 17, which gives 183.
TEST_F(BehaviourTest, ApproacherWithThePlayerAtZero)
{
    player.x = 0;
    player.y = 240;
    Actor &enemy = PlaceEnemy(0, BehaveApproach, 200, 240);
    BehaveApproach(enemy);
    EXPECT_EQ(enemy.x, 183);
}

TEST_F(BehaviourTest, JittererJoltsByOneRandomNumber)
{
    // A second generator started from the same state predicts each draw, so the test holds without
    // fixed random values written into it.
    ReferenceRandom reference{1};
    Actor &enemy = PlaceEnemy(0, BehaveJitter, 300, 200);
    for (int32_t i = 1; i <= 20; i++) {
        int32_t y = enemy.y;
        BehaveJitter(enemy);
        EXPECT_EQ(enemy.x, 300 - 4 * i);
        // The remainder 0 to 14 less 7 gives a jolt of -7 to 7, added to the height of the update
        // before, so the jolts add up.
        EXPECT_EQ(enemy.y, y + reference.Next() % 15 - 7);
    }
    // Equal states after 20 updates show that each update draws exactly once.
    EXPECT_EQ(RandomState(), reference.state);
}

// Removed once x is below -80 after the move; the wrapper and the splitter never leave. Each kind is
// placed to land on -80 (kept) and on -81 (removed).
struct LeftExitCase {
    const char *name;
    Behaviour behaviour;
    int32_t step;  // leftward move per update
    int32_t over;  // how far past -80 the move ends
};
const LeftExitCase LEFT_EXIT_CASES[] = {
    {"jitterer at -80", BehaveJitter, 4, 0},       {"jitterer past -80", BehaveJitter, 4, 1},
    {"drifter at -80", BehaveDrift, 1, 0},         {"drifter past -80", BehaveDrift, 1, 1},
    {"chaser at -80", BehaveChase, 4, 0},          {"chaser past -80", BehaveChase, 4, 1},
    {"orbiter at -80", BehaveOrbit, 2, 0},         {"orbiter past -80", BehaveOrbit, 2, 1},
    {"approacher at -80", BehaveApproach, 1, 0},   {"approacher past -80", BehaveApproach, 1, 1},
    {"climber at -80", BehaveClimb, 3, 0},         {"climber past -80", BehaveClimb, 3, 1},
    {"diver at -80", BehaveDive, 3, 0},            {"diver past -80", BehaveDive, 3, 1},
    {"leader at -80", BehaveWaveLeader, 3, 0},     {"leader past -80", BehaveWaveLeader, 3, 1},
    {"follower at -80", BehaveWaveFollower, 3, 0}, {"follower past -80", BehaveWaveFollower, 3, 1},
};

class LeftExit : public GameTest, public ::testing::WithParamInterface<LeftExitCase> {};

// The start is worked back from the landing place. A climber steps 3, so it starts at -77 to land
// on -80 and stay, and at -78 to land on -81 and be removed.
TEST_P(LeftExit, Holds)
{
    const LeftExitCase &c = GetParam();
    // orbiter at frame 0 sits on its centre's x
    Actor &enemy = PlaceEnemy(0, c.behaviour, -80 + c.step - c.over, 240);
    c.behaviour(enemy);
    EXPECT_EQ(enemy.x, -80 - c.over) << c.name;
    // The position is still written in the update that removes the enemy. Just alive tells the two
    // cases apart.
    EXPECT_EQ(enemy.alive, c.over == 0) << c.name << " at " << enemy.x;
}
INSTANTIATE_TEST_SUITE_P(Cases, LeftExit, ::testing::ValuesIn(LEFT_EXIT_CASES), CaseNamed());

// All kinds but the drifter end with the hit test at their new position.
struct HitTestAfterTheMoveCase {
    const char *name;
    Behaviour behaviour;
    bool hitTested;
};
const HitTestAfterTheMoveCase HIT_TEST_AFTER_THE_MOVE_CASES[] = {
    {"wrapper", BehaveWrap, true},     {"jitterer", BehaveJitter, true},
    {"drifter", BehaveDrift, false},   {"splitter", BehaveSplit, true},
    {"chaser", BehaveChase, true},     {"orbiter", BehaveOrbit, true},
    {"approacher", BehaveApproach, true}, {"leader", BehaveWaveLeader, true},
    {"climber", BehaveClimb, true},    {"diver", BehaveDive, true},
    {"follower", BehaveWaveFollower, true},
};

class HitTestAfterTheMove : public GameTest, public ::testing::WithParamInterface<HitTestAfterTheMoveCase> {};

// With 2 hit points a hit costs one and leaves the enemy alive, so hp shows a single hit. The
// start at 400 is far from the left exit and from where the splitter splits, so a kind does
// nothing here but move and test for hits.
TEST_P(HitTestAfterTheMove, Holds)
{
    const HitTestAfterTheMoveCase &c = GetParam();
    // one dry run finds where the enemy lands, then, from the same start, a shot waits on that corner of
    // its box
    Actor &probe = PlaceEnemy(0, c.behaviour, 400, 240, 2);
    // For the orbiter aux must be the centre's x, here the same as the start. For a follower it is
    // the place in the wave, and 0 puts it level with the leader's sway.
    probe.aux = c.behaviour == BehaveWaveFollower ? 0 : 400;
    c.behaviour(probe);
    // Copied out before the reset, because the second enemy goes into the same slot as the probe.
    int32_t landedX = probe.x, landedY = probe.y;

    // This also puts the random generator back, without which the jitterer would land at another
    // height the second time and miss the waiting shot.
    ResetGame();
    Actor &enemy = PlaceEnemy(0, c.behaviour, 400, 240, 2);
    enemy.aux = c.behaviour == BehaveWaveFollower ? 0 : 400;
    // The box reaches 64 right and 16 down from the enemy's position, and its far corner still
    // counts as a hit.
    PlaceShot(0, landedX + 64, landedY + 16);
    c.behaviour(enemy);
    EXPECT_EQ(shots[0].alive, !c.hitTested) << c.name << " moved to " << enemy.x << "," << enemy.y;
    EXPECT_EQ(enemy.hp, c.hitTested ? 1 : 2) << c.name;
}
INSTANTIATE_TEST_SUITE_P(Cases, HitTestAfterTheMove, ::testing::ValuesIn(HIT_TEST_AFTER_THE_MOVE_CASES), CaseNamed());

TEST_F(BehaviourTest, WrapperComesBackAtTheRightEdgeAndIsHitThere)
{
    ReferenceRandom reference{1};
    // Worked out before the update, so that a shot can already wait where the wrapper will
    // reappear. The height is 50 to 459.
    int32_t newY = 50 + reference.Next() % 410;
    // One step of 7 takes it from -75 to -82, past the left edge, so this single update wraps.
    Actor &enemy = PlaceEnemy(0, BehaveWrap, -75, 300, 2);
    PlaceShot(0, -82 + 10, 305);  // where it was drawn, at -82: no longer there
    PlaceShot(1, 640 + 64, newY + 16);
    BehaveWrap(enemy);
    EXPECT_EQ(enemy.x, 640);
    EXPECT_EQ(enemy.y, newY);
    EXPECT_TRUE(enemy.alive);
    // One point lost of two: the hit test ran once, at the new place and not at the old one as
    // well.
    EXPECT_EQ(enemy.hp, 1);
    EXPECT_TRUE(shots[0].alive);
    EXPECT_FALSE(shots[1].alive);
}

TEST_F(BehaviourTest, SplitterSplitsInIts91stUpdateAt185)
{
    // At 5 a step, 90 updates cover 450 and end at 190; the next one reaches 185 and splits.
    Actor &splitter = PlaceEnemy(0, BehaveSplit, 640, 300, 9);
    for (int32_t update = 1; update <= 90; update++) {
        BehaveSplit(splitter);
        ASSERT_TRUE(splitter.alive) << "update " << update;
    }
    EXPECT_EQ(splitter.x, 190);
    EXPECT_EQ(enemyCursor, 1);

    ReferenceRandom reference{1};
    BehaveSplit(splitter);
    EXPECT_EQ(splitter.x, 185);
    EXPECT_FALSE(splitter.alive);
    // The cursor is the next slot to fill. The two children took slots 1 and 2, the climber first.
    EXPECT_EQ(enemyCursor, 3);

    const Actor &climber = enemies[1];
    const Actor &diver = enemies[2];
    EXPECT_TRUE(climber.alive);
    EXPECT_EQ(behaviours[1], BehaveClimb);
    EXPECT_EQ(climber.x, 185);
    EXPECT_EQ(climber.y, 296);
    // Hit points are 1 to 4, drawn for the climber and then for the diver. The reference is read
    // in that same order, so these two checks must not be swapped.
    EXPECT_EQ(climber.hp, 1 + reference.Next() % 4);
    EXPECT_TRUE(diver.alive);
    EXPECT_EQ(behaviours[2], BehaveDive);
    EXPECT_EQ(diver.x, 185);
    EXPECT_EQ(diver.y, 304);
    EXPECT_EQ(diver.hp, 1 + reference.Next() % 4);
    EXPECT_EQ(RandomState(), reference.state);
}

// Children keep the fields their creation does not name.
TEST_F(BehaviourTest, SplitChildrenKeepTheSlotsOtherFields)
{
    // Slot 1 is where the first child will go. The odd values stand for what an earlier enemy left
    // there; code that creates a child and needs these fields must set them itself.
    enemies[1].aux = 1234;
    enemies[1].baseY = -77;
    Actor &splitter = PlaceEnemy(0, BehaveSplit, 190, 300);
    BehaveSplit(splitter);
    EXPECT_EQ(enemies[1].aux, 1234);
    EXPECT_EQ(enemies[1].baseY, -77);
}

TEST_F(BehaviourTest, SplitterAtABusySlotVanishesWithoutChildrenOrRandomNumbers)
{
    Actor &splitter = PlaceEnemy(0, BehaveSplit, 190, 300);
    PlaceEnemy(1, BehaveDrift, 500, 100);
    // Points the cursor at the slot the drifter holds. The split does not look for another free
    // slot: the splitter goes, the cursor stays and no hit points are drawn.
    enemyCursor = 1;
    BehaveSplit(splitter);
    EXPECT_FALSE(splitter.alive);
    EXPECT_EQ(AliveEnemies(), 1);
    EXPECT_EQ(enemyCursor, 1);
    EXPECT_EQ(RandomState(), 1u);
}

TEST_F(BehaviourTest, SplitterThatJustSplitCanStillBeKilled)
{
    Actor &splitter = PlaceEnemy(0, BehaveSplit, 190, 300, 1);
    PlaceShot(0, 185, 300);
    BehaveSplit(splitter);
    EXPECT_FALSE(splitter.alive);
    // The split itself already clears alive, so only the kill count shows that the hit test still
    // ran afterwards, at 185.
    EXPECT_EQ(kills, 1);
    EXPECT_EQ(AliveEnemies(), 2);
}

TEST_F(BehaviourTest, ClimberFrom145And400LeavesAfter76Updates)
{
    Actor &climber = PlaceEnemy(0, BehaveClimb, 145, 400);
    int32_t updates = 0;
    // The limit ends the loop if the climber never leaves. After 75 updates it is at 145 - 225 =
    // -80 and kept; the 76th takes it to -83, with the height at 400 - 228 = 172.
    while (climber.alive && updates < 1000) {
        BehaveClimb(climber);
        updates++;
    }
    EXPECT_EQ(updates, 76);
    EXPECT_EQ(climber.x, -83);
    EXPECT_EQ(climber.y, 172);
}

TEST_F(BehaviourTest, WaveLeaderBringsEightFollowers)
{
    Actor &leader = PlaceEnemy(0, BehaveWaveLeader, 640, 200, 3);
    BehaveWaveLeader(leader);
    EXPECT_EQ(leader.x, 637);
    EXPECT_EQ(leader.y, 200);
    EXPECT_EQ(enemyCursor, 9);
    for (int32_t k = 1; k <= 8; k++) {
        const Actor &follower = enemies[k];
        EXPECT_TRUE(follower.alive) << k;
        EXPECT_EQ(behaviours[k], BehaveWaveFollower) << k;
        EXPECT_EQ(follower.aux, k);
        // Spaced from 640, where the leader stood before its move, and not from 637: the followers
        // are created first and the leader moves after. The eighth is at 640 + 112 = 752.
        EXPECT_EQ(follower.x, 640 + 14 * k);
        EXPECT_EQ(follower.y, 200);
        EXPECT_EQ(follower.baseY, 200);
        // The leader has 3 hit points here, so this shows that followers do not inherit them.
        EXPECT_EQ(follower.hp, 1);
    }
    EXPECT_EQ(enemies[8].x, 752);
    EXPECT_EQ(RandomState(), 1u);

    // only the first update brings followers
    BehaveWaveLeader(leader);
    EXPECT_EQ(enemyCursor, 9);
}

// One busy slot at the cursor stops the whole wave, yet the leader itself moves on as usual.
TEST_F(BehaviourTest, WaveLeaderBehindABusySlotBringsNoFollowers)
{
    Actor &leader = PlaceEnemy(10, BehaveWaveLeader, 640, 200);
    PlaceEnemy(11, BehaveDrift, 500, 100);
    enemyCursor = 11;
    BehaveWaveLeader(leader);
    EXPECT_EQ(AliveEnemies(), 2);
    EXPECT_EQ(enemyCursor, 11);
    EXPECT_EQ(leader.x, 637);
}

TEST_F(BehaviourTest, WaveLeaderWeavesBetween323And577FromEntryAt450)
{
    Actor &leader = PlaceEnemy(0, BehaveWaveLeader, 640, 450);
    int32_t low = leader.y, high = leader.y;
    // The game's own frameCount is the loop variable because the behaviour reads its phase from
    // it. A full turn takes 64 frames, so both extremes come up: 450 - 127 and 450 + 127. The
    // height is not held inside the 480 rows of the frame.
    for (frameCount = 0; frameCount < 64; frameCount++) {
        BehaveWaveLeader(leader);
        low = leader.y < low ? leader.y : low;
        high = leader.y > high ? leader.y : high;
    }
    EXPECT_EQ(low, 323);
    EXPECT_EQ(high, 577);
}

// Orbiters share the phase of frameCount: at a quarter turn the offsets are (63, 0).
TEST_F(BehaviourTest, OrbiterAtAQuarterTurn)
{
    frameCount = 16;
    Actor &orbiter = PlaceEnemy(0, BehaveOrbit, 500, 0);
    orbiter.aux = 500;
    orbiter.baseY = 200;
    BehaveOrbit(orbiter);
    // The centre moves 2 left first and the offset is added to the moved centre. The position is
    // computed anew from aux and baseY, so the starting y of 0 leaves no trace.
    EXPECT_EQ(orbiter.aux, 498);
    EXPECT_EQ(orbiter.x, 498 + 63);
    EXPECT_EQ(orbiter.y, 200);
}

// Drawing needs the renderer; the other behaviour tests run without one and draw nothing.
class BehaviourDrawingTest : public GameTest {
protected:
    static void SetUpTestSuite() { InitRenderer(nullptr); }

    // Returns a copy, since both pictures to compare are drawn into the same back buffer.
    static std::vector<uint32_t> BackBuffer()
    {
        return std::vector<uint32_t>(backBuffer.bits, backBuffer.bits + backBuffer.width * backBuffer.height);
    }
};

// Each kind draws its own sprite once, at its position after the move, and also in the update that
// removes it: the frame shows exactly what DrawSprite of that text there shows.
struct SpriteCase {
    const char *name;
    Behaviour behaviour;
    const char *sprite;
    int32_t x, y, hp;
    bool shotOnArrival;  // a shot waits where the enemy lands and takes its last hit point
    bool removed;
};
const SpriteCase EACH_KIND_DRAWS_ITS_SPRITE_WHERE_IT_MOVED_TO_CASES[] = {
    {"wrapper", BehaveWrap, "\x81\xBC\x28\x5E\x83\xD6\x5E\x29\x81\xBD", 300, 200, 5, false, false},
    {"jitterer", BehaveJitter, "\x28\x81\x4B\x84\x44\x81\x4B\x29", 300, 200, 5, false, false},
    {"drifter", BehaveDrift, "\x81\x9B\x81\x60\x81\x60", 300, 200, 5, false, false},
    {"splitter", BehaveSplit, "\x28\x82\xE2\x82\xE7\x82\xC8\x82\xA2\x82\xA9\x29\x81\x60\x81\x60", 400, 200, 5,
     false, false},
    {"chaser", BehaveChase, "\x28\x81\x45\x81\xCD\x81\x45\x29", 300, 100, 5, false, false},
    {"orbiter", BehaveOrbit, "\x81\x97", 300, 200, 5, false, false},
    {"approacher", BehaveApproach, "\x28\x83\x41\x83\x62\x81\x5B\x81\x49\x29\x81\x60", 300, 100, 5, false, false},
    {"leader", BehaveWaveLeader, "\x96\x47", 300, 200, 5, false, false},
    {"climber", BehaveClimb, "\x28\x82\xA4\x82\xD9\x82\xC1\x29\x81\x60\x81\x60", 300, 200, 5, false, false},
    {"diver", BehaveDive, "\x28\x82\xA2\x82\xA2\x92\x6A\x29\x81\x60\x81\x60", 300, 200, 5, false, false},
    {"follower", BehaveWaveFollower, "\x82\xA6", 300, 200, 5, false, false},
    {"chaser destroyed", BehaveChase, "\x28\x81\x45\x81\xCD\x81\x45\x29", 300, 240, 1, true, true},
    {"climber leaving", BehaveClimb, "\x28\x82\xA4\x82\xD9\x82\xC1\x29\x81\x60\x81\x60", -78, 200, 5, false, true},
};

class EachKindDrawsItsSpriteWhereItMovedTo : public BehaviourDrawingTest,
                                             public ::testing::WithParamInterface<SpriteCase> {};

// The enemy's picture is kept, the buffer cleared, and the expected sprite drawn alone. Whole
// frames are compared, so a sprite drawn twice elsewhere, or anything extra, fails too.
TEST_P(EachKindDrawsItsSpriteWhereItMovedTo, Holds)
{
    const SpriteCase &c = GetParam();
    Actor &enemy = PlaceEnemy(0, c.behaviour, c.x, c.y, c.hp);
    // The place suits the chaser only: it steps 4 left and, level with the player at 240, keeps
    // its height. The shot is then 10 right and 5 down inside its box.
    if (c.shotOnArrival)
        PlaceShot(0, c.x - 4 + 10, c.y + 5);
    FillSurface(backBuffer, 0xFFFFFF);
    c.behaviour(enemy);
    std::vector<uint32_t> drawn = BackBuffer();
    EXPECT_EQ(enemy.alive, !c.removed) << c.name;

    FillSurface(backBuffer, 0xFFFFFF);
    // The position is read after the update, also for an enemy just removed, so the fields must
    // outlive alive.
    DrawSprite(c.sprite, enemy.x, enemy.y);
    EXPECT_EQ(drawn, BackBuffer()) << c.name << " at " << enemy.x << "," << enemy.y;
    // Without this, two blank frames would compare equal and the test would pass with nothing
    // drawn.
    EXPECT_NE(drawn, std::vector<uint32_t>(drawn.size(), 0xFFFFFF)) << c.name << " drew nothing";
}
INSTANTIATE_TEST_SUITE_P(Cases, EachKindDrawsItsSpriteWhereItMovedTo,
                         ::testing::ValuesIn(EACH_KIND_DRAWS_ITS_SPRITE_WHERE_IT_MOVED_TO_CASES), CaseNamed());
