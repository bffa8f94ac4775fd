// The performance counter over the headless backend's virtual clock: its frequency, its steps, its absence.
#include <gtest/gtest.h>

#include "platform/headless/headless.h"
#include "platform/win32.h"

namespace {

TEST(Counter, FollowsTheBackendClock)
{
    LARGE_INTEGER frequency;
    ASSERT_TRUE(QueryPerformanceFrequency(&frequency));
    EXPECT_EQ(frequency.QuadPart, 10000000);
    LARGE_INTEGER before, after;
    QueryPerformanceCounter(&before);
    Sleep(5);
    QueryPerformanceCounter(&after);
    EXPECT_EQ(after.QuadPart - before.QuadPart, 50000);
    HeadlessSetCounterMissing(true);
    EXPECT_FALSE(QueryPerformanceFrequency(&frequency));
    HeadlessSetCounterMissing(false);
}

}  // namespace
