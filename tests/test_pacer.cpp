// The frame pacer on the headless virtual clock (10,000,000 ticks per second).
#include <gtest/gtest.h>
#include <stdint.h>

#include "applib/pacer.h"
#include "platform/headless/headless.h"

namespace {

const int64_t TICKS_PER_MS = 10000;
const int64_t YIELD_TICKS = 1000;

class Pacer : public ::testing::Test {
protected:
    void SetUp() override
    {
        HeadlessSetCounterMissing(false);
        HeadlessSetYieldTicks(YIELD_TICKS);
        // A machine that has been up for a while: the counter is far from 0.
        HeadlessAdvanceClock(3600 * 1000 * TICKS_PER_MS);
        ticksPerMs = 0;
        lastTick = 0;
        ASSERT_TRUE(PacerInit());
        ASSERT_EQ(ticksPerMs, 10000.0);
    }

    struct Wait {
        int64_t ticks;
        int64_t yields;
    };

    static Wait TimedWait()
    {
        int64_t startClock = HeadlessClock();
        int64_t startYields = HeadlessYieldCount();
        PacerWait();
        return {HeadlessClock() - startClock, HeadlessYieldCount() - startYields};
    }
};

TEST_F(Pacer, FirstFrameIsNotDelayed)
{
    Wait wait = TimedWait();
    EXPECT_EQ(wait.yields, 1);
    EXPECT_EQ(lastTick, HeadlessClock());
}

struct WorkCase {
    const char *name;
    int64_t workTicks;
    int64_t expectedWaitTicks;
};

// The wait ends at the first sample at least 16.667 ms after the previous wait ended (samples every 0.1 ms).
TEST_F(Pacer, WaitsOutTheRestOfThePeriod)
{
    const WorkCase cases[] = {
        {"5 ms of work waits about 11.7 ms", 5 * TICKS_PER_MS, 117000},
        {"no work waits the whole period", 0, 167000},
        {"16.6 ms of work", 166000, 1000},
        {"exactly the period", 166667, 1000},
        {"20 ms of work: one yield", 20 * TICKS_PER_MS, 1000},
        {"a second of work: one yield, nothing made up", 1000 * TICKS_PER_MS, 1000},
    };
    for (const WorkCase &c : cases) {
        SCOPED_TRACE(c.name);
        PacerWait();
        HeadlessAdvanceClock(c.workTicks);
        Wait wait = TimedWait();
        EXPECT_EQ(wait.ticks, c.expectedWaitTicks);
        EXPECT_EQ(wait.yields, c.expectedWaitTicks / YIELD_TICKS);
    }
}

// Over many frames of uneven work the period holds: each interval is one period, rounded up to a sample.
TEST_F(Pacer, HoldsSixtyFramesPerSecond)
{
    HeadlessSetYieldTicks(7);
    PacerWait();
    int64_t start = lastTick;
    const int FRAMES = 600;
    for (int frame = 0; frame < FRAMES; frame++) {
        int64_t before = lastTick;
        HeadlessAdvanceClock((frame * 7919) % 150000);
        PacerWait();
        int64_t interval = lastTick - before;
        ASSERT_GE(interval, 166667) << "frame " << frame;
        ASSERT_LT(interval, 166667 + 7) << "frame " << frame;
    }
    double meanMs = (double)(lastTick - start) / FRAMES / TICKS_PER_MS;
    EXPECT_NEAR(meanMs, 1000.0 / 60.0, 0.001);
}

// lastTick still holds the end of the last wait before a pause: the first wait after it is one yield.
TEST_F(Pacer, FirstWaitAfterAPauseIsOneYield)
{
    PacerWait();
    HeadlessAdvanceClock(5 * TICKS_PER_MS);
    PacerWait();
    HeadlessAdvanceClock(30 * 1000 * TICKS_PER_MS);
    HeadlessAdvanceClock(2 * TICKS_PER_MS);
    EXPECT_EQ(TimedWait().yields, 1);
    // and the next frame is paced again
    HeadlessAdvanceClock(5 * TICKS_PER_MS);
    EXPECT_EQ(TimedWait().ticks, 117000);
}

// Without a counter there is nothing to measure: each wait sleeps one period, truncated to 16 ms.
TEST_F(Pacer, WithoutACounterSleepsOnePeriod)
{
    HeadlessSetCounterMissing(true);
    ticksPerMs = 0;
    EXPECT_FALSE(PacerInit());
    EXPECT_EQ(ticksPerMs, 0.0);
    for (int frame = 0; frame < 3; frame++) {
        Wait wait = TimedWait();
        EXPECT_EQ(wait.ticks, 16 * TICKS_PER_MS);
        EXPECT_EQ(wait.yields, 0);
    }
    HeadlessSetCounterMissing(false);
}

}
