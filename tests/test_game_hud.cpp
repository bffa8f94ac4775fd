// A real frame drawn on the back buffer: the heads-up display's items at their places, the seconds rule.
#include <vector>

#include "applib/applib.h"
#include "applib/frame_step.h"
#include "applib/renderer.h"
#include "test_game_fixture.h"

// Runs one real frame with RunFrame(0), then reads the back buffer and checks which pixels
// changed. Coordinates count from the top left, while the buffer stores its bottom row first, so
// Pixel flips y and also drops the top byte before comparing colours. The number tests draw the
// expected digits alone with NumberAlone first and keep a copy, because the frame then draws over
// the same buffer.
static uint32_t Pixel(int32_t x, int32_t y)
{
    return backBuffer.bits[(backBuffer.height - 1 - y) * backBuffer.width + x] & 0xFFFFFF;
}

struct Box {
    int32_t x, y, width, height;
    // The right and bottom edges are exclusive: a box at x 380, 40 wide, ends at 419 and does not
    // overlap the sign at 420.
    bool Holds(int32_t px, int32_t py) const { return px >= x && px < x + width && py >= y && py < y + height; }
};

// Copies row by row from the top, so two captures compare equal only for boxes of one size. The
// box must lie inside the back buffer, as nothing clips it.
static std::vector<uint32_t> Capture(const Box &box)
{
    std::vector<uint32_t> pixels;
    for (int32_t y = box.y; y < box.y + box.height; y++) {
        for (int32_t x = box.x; x < box.x + box.width; x++)
            pixels.push_back(Pixel(x, y));
    }
    return pixels;
}

static int32_t BlackPixels(const Box &box)
{
    int32_t count = 0;
    for (uint32_t p : Capture(box))
        count += p == 0 ? 1 : 0;
    return count;
}

class HudTest : public GameTest {
protected:
    // Runs once per suite, not before each test.
    static void SetUpTestSuite() { InitRenderer(nullptr); }

    // What DrawNumber(value) alone leaves in box on a white buffer.
    static std::vector<uint32_t> NumberAlone(int32_t value, const Box &box)
    {
        // Clears what an earlier frame or number left, so that only this value's digits are
        // captured.
        FillSurface(backBuffer, 0xFFFFFF);
        DrawNumber(value, box.x, box.y);
        return Capture(box);
    }
};

// The number boxes reach to the unit signs at 420; a sprite is 8 px per byte and 16 px high.
static const Box MOVE_TEXT = {10, 10, 13 * 8, 16};
static const Box FIRE_TEXT = {10, 28, 25 * 8, 16};
static const Box SECONDS_NUMBER = {380, 10, 40, 16};
static const Box SECONDS_SIGN = {420, 10, 16, 16};
static const Box KILLS_NUMBER = {380, 28, 40, 16};
static const Box KILLS_SIGN = {420, 28, 16, 16};

TEST_F(HudTest, ItemsAppearInTheirBoxesAndNowhereElseAboveThePlayfield)
{
    // Frame 600 is no multiple of level 0's 180-frame interval, so no wave starts; the seconds
    // read 601 / 60 = 10.
    kills = 27;
    frameCount = 600;
    RunFrame(0);
    const Box boxes[] = {MOVE_TEXT, FIRE_TEXT, SECONDS_NUMBER, SECONDS_SIGN, KILLS_NUMBER, KILLS_SIGN};
    for (const Box &box : boxes)
        EXPECT_GT(BlackPixels(box), 4) << "no text at " << box.x << "," << box.y;
    int32_t strays = 0;
    for (int32_t y = 0; y < 50; y++) {
        for (int32_t x = 0; x < 640; x++) {
            bool inside = false;
            for (const Box &box : boxes)
                inside = inside || box.Holds(x, y);
            strays += !inside && Pixel(x, y) != 0xFFFFFF ? 1 : 0;
        }
    }
    EXPECT_EQ(strays, 0);
    // and the ship at (40, 240)
    EXPECT_GT(BlackPixels({40, 240, 48, 16}), 10);
}

// The display shows the advanced counter: (frameCount + 1) / 60 of the frame being run.
struct SecondsShowTheAdvancedCounterCase {
    int32_t frameCount, seconds;
};
// Both sides of a change: 58 gives 59 / 60 = 0, 59 gives 60 / 60 = 1.
const SecondsShowTheAdvancedCounterCase SECONDS_SHOW_THE_ADVANCED_COUNTER_CASES[] = {
    {0, 0}, {58, 0}, {59, 1}, {118, 1}, {119, 2}, {35999, 600},
};

class SecondsShowTheAdvancedCounter : public HudTest,
                                      public ::testing::WithParamInterface<SecondsShowTheAdvancedCounterCase> {};

TEST_P(SecondsShowTheAdvancedCounter, Holds)
{
    const SecondsShowTheAdvancedCounterCase &c = GetParam();
    // If 0 and 1 drew alike, the comparison below could pass whatever the frame showed.
    ASSERT_NE(NumberAlone(0, SECONDS_NUMBER), NumberAlone(1, SECONDS_NUMBER));
    std::vector<uint32_t> expected = NumberAlone(c.seconds, SECONDS_NUMBER);
    frameCount = c.frameCount;
    RunFrame(0);
    EXPECT_EQ(Capture(SECONDS_NUMBER), expected) << "frameCount " << c.frameCount;
}
INSTANTIATE_TEST_SUITE_P(Cases, SecondsShowTheAdvancedCounter,
                         ::testing::ValuesIn(SECONDS_SHOW_THE_ADVANCED_COUNTER_CASES));

TEST_F(HudTest, KillsShowTheCount)
{
    std::vector<uint32_t> expected = NumberAlone(12345, KILLS_NUMBER);
    // The buffer still holds the lone number here, so this proves that the expected picture is not
    // blank.
    ASSERT_GT(BlackPixels(KILLS_NUMBER), 20);
    kills = 12345;
    frameCount = 1;
    RunFrame(0);
    EXPECT_EQ(Capture(KILLS_NUMBER), expected);
}
