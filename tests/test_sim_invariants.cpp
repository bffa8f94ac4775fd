// The simulator's --check: a started game holds every invariant, and each broken one is named.
#include "test_game_fixture.h"
#include "tools/sim/invariants.h"

using InvariantsTest = GameTest;

// The breaker is a plain function pointer, so its lambda can't capture anything and must change
// the game's globals directly.
struct EachBrokenInvariantIsNamedCase {
    const char *expected;
    void (*breakIt)(void);
};
const EachBrokenInvariantIsNamedCase EACH_BROKEN_INVARIANT_IS_NAMED_CASES[] = {
    {"player at -1,240", [] { player.x = -1; }},
    {"player at 591,240", [] { player.x = 591; }},
    {"player at 40,49", [] { player.y = 49; }},
    {"player at 40,461", [] { player.y = 461; }},
    {"shotCursor 64", [] { shotCursor = 64; }},
    {"shotCursor -1", [] { shotCursor = -1; }},
    {"enemyCursor 64", [] { enemyCursor = 64; }},
    {"level went from 2 to 1", [] { level = 1; }},
    {"level went from 2 to 5", [] { level = 5; }},
    {"kills went from 30 to 29", [] { kills = 29; }},
    {"20 shots are alive", [] {
         // Slots 0, 3, up to 57 stay inside the pool while leaving gaps, so the live shots are not
         // one contiguous run.
         for (int32_t i = 0; i < 20; i++)
             shots[i * 3].alive = true;
     }},
    {"enemy 7 is alive with no behaviour", [] {
         enemies[7].alive = true;
         behaviours[7] = nullptr;
     }},
};

class EachBrokenInvariantIsNamed : public GameTest,
                                   public ::testing::WithParamInterface<EachBrokenInvariantIsNamedCase> {};

TEST_P(EachBrokenInvariantIsNamed, Holds)
{
    const EachBrokenInvariantIsNamedCase &c = GetParam();
    // Set before the first check, because the level and kills cases are worded as changes from 2
    // and 30.
    level = 2;
    kills = 30;
    Progress progress;
    // This call must precede the break: it passes on the intact state and stores level 2 and kills
    // 30 in progress, the baseline for the next call.
    ASSERT_EQ(BrokenInvariant(progress), "") << c.expected;
    EXPECT_EQ(progress.level, 2);
    EXPECT_EQ(progress.kills, 30);
    c.breakIt();
    std::string broken = BrokenInvariant(progress);
    EXPECT_NE(broken.find(c.expected), std::string::npos) << "got \"" << broken << "\" for " << c.expected;
}
INSTANTIATE_TEST_SUITE_P(Cases, EachBrokenInvariantIsNamed,
                         ::testing::ValuesIn(EACH_BROKEN_INVARIANT_IS_NAMED_CASES));

TEST_F(InvariantsTest, TheEdgesOfEveryLimitHold)
{
    // One step further, 591 or 461, is reported in the cases above.
    player.x = 590;
    player.y = 460;
    shotCursor = 63;
    enemyCursor = 63;
    level = 4;
    kills = INT32_MAX;
    // Nineteen is the most that holds, as 20 is reported.
    for (int32_t i = 0; i < 19; i++)
        PlaceShot(i, 100, 100);
    // The null entry ends the pool, and each index doubles as the enemy's slot.
    for (int32_t i = 0; SpawnPool[i] != nullptr; i++)
        PlaceEnemy(i, SpawnPool[i], 300, 200);
    Progress progress;
    EXPECT_EQ(BrokenInvariant(progress), "");
    player.x = 0;
    player.y = 50;
    EXPECT_EQ(BrokenInvariant(progress), "");
}
