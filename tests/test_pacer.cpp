// The frame pacer's two waits on the headless virtual clock (10,000,000 ticks per second): one contract.
#include <gtest/gtest.h>
#include <stdint.h>

#include <string>

#include "applib/pacer.h"
#include "platform/headless/headless.h"

namespace {

const int64_t TICKS_PER_MS = 10000;
const int64_t YIELD_TICKS = 1000;
// One period, 16.6667 ms, rounded up to the counter: the first sample that ends a wait is at least this late.
const int64_t PERIOD_TICKS = 166667;

enum WaitKind {
    SPECIFIED_WAIT,
    LOW_POWER_WAIT,
};

class Pacer : public ::testing::TestWithParam<WaitKind> {
protected:
    void SetUp() override
    {
        HeadlessSetCounterMissing(false);
        HeadlessSetYieldTicks(YIELD_TICKS);
        HeadlessSetTimerLateness(0);
        // A machine that has been up for a while: the counter is far from 0.
        HeadlessAdvanceClock(3600 * 1000 * TICKS_PER_MS);
        ticksPerMs = 0;
        lastTick = 0;
        ASSERT_TRUE(PacerInit());
        ASSERT_EQ(ticksPerMs, 10000.0);
        PacerSetLowPower(LowPower());
    }

    void TearDown() override
    {
        PacerSetLowPower(false);
        HeadlessSetTimerLateness(0);
    }

    static bool LowPower() { return GetParam() == LOW_POWER_WAIT; }

    struct Wait {
        int64_t ticks;
        int64_t yields;
        int64_t sleeps;
    };

    static Wait TimedWait()
    {
        int64_t startClock = HeadlessClock();
        int64_t startYields = HeadlessYieldCount();
        int64_t startSleeps = HeadlessTimerWaitCount();
        PacerWait();
        return {HeadlessClock() - startClock, HeadlessYieldCount() - startYields,
                HeadlessTimerWaitCount() - startSleeps};
    }

    // The wait that began workTicks after the previous one ended, and took wait, ended with the first sample
    // at least one period after that end: samples come every YIELD_TICKS after the wait's sleep, if any.
    static void ExpectEndedOnTime(int64_t workTicks, const Wait &wait)
    {
        int64_t sinceEnd = workTicks + wait.ticks;
        EXPECT_GE(sinceEnd, PERIOD_TICKS);
        EXPECT_LT(sinceEnd - YIELD_TICKS, PERIOD_TICKS) << "a sample before this one was already late enough";
    }
};

TEST_P(Pacer, FirstFrameIsNotDelayed)
{
    Wait wait = TimedWait();
    EXPECT_EQ(wait.yields, 1);
    EXPECT_EQ(wait.sleeps, 0);
    EXPECT_EQ(lastTick, HeadlessClock());
}

struct WorkCase {
    const char *name;
    int64_t workTicks;
    // The specified wait's, whose samples come every YIELD_TICKS from its start.
    int64_t expectedWaitTicks;
};

// The wait ends at the first sample at least 16.667 ms after the previous wait ended; a frame that ran
// over is followed after one yield, and nothing is made up.
TEST_P(Pacer, WaitsOutTheRestOfThePeriod)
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
        if (c.expectedWaitTicks == YIELD_TICKS) {
            EXPECT_EQ(wait.ticks, YIELD_TICKS);
            EXPECT_EQ(wait.yields, 1);
            EXPECT_EQ(wait.sleeps, 0);
            continue;
        }
        ExpectEndedOnTime(c.workTicks, wait);
        if (LowPower()) {
            // one sleep, and a millisecond at most left to yielding
            EXPECT_EQ(wait.sleeps, 1);
            EXPECT_LE(wait.yields, TICKS_PER_MS / YIELD_TICKS);
        } else {
            EXPECT_EQ(wait.ticks, c.expectedWaitTicks);
            EXPECT_EQ(wait.yields, c.expectedWaitTicks / YIELD_TICKS);
            EXPECT_EQ(wait.sleeps, 0);
        }
    }
}

// Over many frames of uneven work the period holds: each interval is one period, rounded up to a sample.
TEST_P(Pacer, HoldsSixtyFramesPerSecond)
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
        ASSERT_GE(interval, PERIOD_TICKS) << "frame " << frame;
        ASSERT_LT(interval, PERIOD_TICKS + 7) << "frame " << frame;
    }
    double meanMs = (double)(lastTick - start) / FRAMES / TICKS_PER_MS;
    EXPECT_NEAR(meanMs, 1000.0 / 60.0, 0.001);
}

// lastTick still holds the end of the last wait before a pause: the first wait after it is one yield.
TEST_P(Pacer, FirstWaitAfterAPauseIsOneYield)
{
    PacerWait();
    HeadlessAdvanceClock(5 * TICKS_PER_MS);
    PacerWait();
    HeadlessAdvanceClock(30 * 1000 * TICKS_PER_MS);
    HeadlessAdvanceClock(2 * TICKS_PER_MS);
    Wait first = TimedWait();
    EXPECT_EQ(first.yields, 1);
    EXPECT_EQ(first.sleeps, 0);
    // and the next frame is paced again
    HeadlessAdvanceClock(5 * TICKS_PER_MS);
    ExpectEndedOnTime(5 * TICKS_PER_MS, TimedWait());
}

// Without a counter there is nothing to measure: each wait sleeps one period, truncated to 16 ms.
TEST_P(Pacer, WithoutACounterSleepsOnePeriod)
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

std::string WaitName(const ::testing::TestParamInfo<WaitKind> &wait)
{
    return wait.param == LOW_POWER_WAIT ? "LowPower" : "Specified";
}

INSTANTIATE_TEST_SUITE_P(Waits, Pacer, ::testing::Values(SPECIFIED_WAIT, LOW_POWER_WAIT), WaitName);

// A system that wakes sleepers late: the low-power wait learns to wake earlier, and frames come on time again.
TEST(LowPowerPacer, WakesEarlierOnASystemThatWakesLate)
{
    HeadlessSetYieldTicks(YIELD_TICKS);
    ticksPerMs = 0;
    lastTick = 0;
    ASSERT_TRUE(PacerInit());
    PacerSetLowPower(true);
    PacerWait();
    // each wake-up 0.5 ms late: at first past the period's end, for the margin is smaller than that
    HeadlessSetTimerLateness(5 * TICKS_PER_MS / 10);
    int late = 0;
    for (int frame = 0; frame < 120; frame++) {
        int64_t before = lastTick;
        HeadlessAdvanceClock(2 * TICKS_PER_MS);
        PacerWait();
        int64_t interval = lastTick - before;
        ASSERT_GE(interval, PERIOD_TICKS) << "frame " << frame;
        if (interval >= PERIOD_TICKS + YIELD_TICKS) {
            late++;
            EXPECT_LT(frame, 60) << "still late after a second";
        }
    }
    EXPECT_GT(late, 0);

    // One wake-up a whole second late, as when the process was stopped in its sleep: the waits sleep on.
    HeadlessSetTimerLateness(1000 * TICKS_PER_MS);
    PacerWait();
    HeadlessSetTimerLateness(0);
    int64_t sleeps = HeadlessTimerWaitCount();
    PacerWait();
    PacerWait();
    EXPECT_EQ(HeadlessTimerWaitCount() - sleeps, 2);
    PacerSetLowPower(false);
}

}
