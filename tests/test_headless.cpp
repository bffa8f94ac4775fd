// The headless backend: scripted events through the queue, the virtual clock, metrics, the presented frame.
#include <gtest/gtest.h>
#include <stdlib.h>

#include "platform/backend.h"
#include "platform/headless/headless.h"
#include "platform/win32.h"
#include "test_window_fixture.h"
#include "test_winmain_child.h"

static int pumpHookCalls;
static void PressSpaceOnFirstPump(void)
{
    if (pumpHookCalls++ == 0)
        HeadlessPressKey(VK_SPACE);
}

struct KeyOrder {
    bool opened;
    int hookCalls;
    int count;
    SeenMessage seen[8];
    bool leftDownWhenTaken;
    bool leftDownAfter;
    bool spaceDownAfter;
};

static void TakeKeyMessages(KeyOrder &out)
{
    out.opened = OpenTestWindow() != nullptr;
    HeadlessPressKey(VK_LEFT);
    HeadlessReleaseKey(VK_LEFT);
    HeadlessSetPumpHook(PressSpaceOnFirstPump);
    MSG message;
    while (out.count < 8 && PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message != WM_KEYDOWN && message.message != WM_KEYUP)
            continue;
        out.seen[out.count++] = SeenMessage{message.message, message.wParam};
        if (message.message == WM_KEYDOWN && message.wParam == VK_LEFT)
            out.leftDownWhenTaken = (GetKeyState(VK_LEFT) & 0x80) != 0;
    }
    out.hookCalls = pumpHookCalls;
    out.leftDownAfter = (GetKeyState(VK_LEFT) & 0x80) != 0;
    out.spaceDownAfter = (GetKeyState(VK_SPACE) & 0x80) != 0;
}

// Keys reach the queue in the order queued, the hook's own events included, and the key state follows
// the messages as they are removed.
TEST(Headless, KeyEventsArriveInOrder)
{
    KeyOrder order{};
    ASSERT_TRUE(RunInChild(TakeKeyMessages, order));
    ASSERT_TRUE(order.opened);
    EXPECT_GT(order.hookCalls, 0);
    // The hook runs before the queued events are delivered, so its press comes after them.
    static const SeenMessage expected[] = {{WM_KEYDOWN, VK_LEFT}, {WM_KEYUP, VK_LEFT}, {WM_KEYDOWN, VK_SPACE}};
    ASSERT_EQ(order.count, 3);
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(order.seen[i].message, expected[i].message) << i;
        EXPECT_EQ(order.seen[i].wParam, expected[i].wParam) << i;
    }
    EXPECT_TRUE(order.leftDownWhenTaken);
    EXPECT_FALSE(order.leftDownAfter);
    EXPECT_TRUE(order.spaceDownAfter);
}

TEST(Headless, ClockMovesOnlyInSleepOrByTest)
{
    LARGE_INTEGER frequency, before, after;
    ASSERT_TRUE(QueryPerformanceFrequency(&frequency));
    EXPECT_EQ(frequency.QuadPart, 10000000);
    QueryPerformanceCounter(&before);
    BackendWaitEvents(1000);
    QueryPerformanceCounter(&after);
    EXPECT_EQ(after.QuadPart, before.QuadPart);

    Sleep(3);
    QueryPerformanceCounter(&after);
    EXPECT_EQ(after.QuadPart - before.QuadPart, 30000);
    EXPECT_EQ(HeadlessClock() - before.QuadPart, 30000);
    int64_t yields = HeadlessYieldCount();
    Sleep(0);
    EXPECT_EQ(HeadlessClock() - before.QuadPart, 31000);
    HeadlessSetYieldTicks(0);
    Sleep(0);
    EXPECT_EQ(HeadlessClock() - before.QuadPart, 31000);
    EXPECT_EQ(HeadlessYieldCount(), yields + 2);
    HeadlessSetYieldTicks(1000);
    HeadlessAdvanceClock(5);
    EXPECT_EQ(HeadlessClock() - before.QuadPart, 31005);

    HeadlessSetCounterMissing(true);
    EXPECT_FALSE(QueryPerformanceFrequency(&frequency));
    HeadlessSetCounterMissing(false);
}

// A waitable timer, due in 100 ns units from now, moves the virtual clock to its due time when waited for.
TEST(Headless, WaitableTimerWakesAtItsDueTime)
{
    HANDLE timer = CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION, TIMER_ALL_ACCESS);
    ASSERT_NE(timer, nullptr);
    LARGE_INTEGER due;
    due.QuadPart = -25000;
    int64_t start = HeadlessClock();
    ASSERT_TRUE(SetWaitableTimer(timer, &due, 0, nullptr, nullptr, FALSE));
    EXPECT_EQ(WaitForSingleObject(timer, INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(HeadlessClock() - start, 25000);
    // it has fired: waiting again with nothing due would never end
    EXPECT_EQ(WaitForSingleObject(timer, INFINITE), WAIT_FAILED);

    // a shorter limit than the due time ends the wait at the limit
    start = HeadlessClock();
    due.QuadPart = -5 * 10000;
    ASSERT_TRUE(SetWaitableTimer(timer, &due, 0, nullptr, nullptr, FALSE));
    EXPECT_EQ(WaitForSingleObject(timer, 2), WAIT_TIMEOUT);
    EXPECT_EQ(HeadlessClock() - start, 20000);
    EXPECT_EQ(WaitForSingleObject(timer, INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(HeadlessClock() - start, 50000);

    // a due time on the calendar, a repeating timer: more than the subset keeps
    due.QuadPart = 1;
    EXPECT_FALSE(SetWaitableTimer(timer, &due, 0, nullptr, nullptr, FALSE));
    due.QuadPart = -1;
    EXPECT_FALSE(SetWaitableTimer(timer, &due, 16, nullptr, nullptr, FALSE));

    EXPECT_TRUE(CloseHandle(timer));
    EXPECT_FALSE(CloseHandle(timer));
    EXPECT_FALSE(SetWaitableTimer(timer, &due, 0, nullptr, nullptr, FALSE));
    EXPECT_EQ(WaitForSingleObject(timer, 0), WAIT_FAILED);
    EXPECT_EQ(CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_MANUAL_RESET, TIMER_ALL_ACCESS),
              nullptr);
    EXPECT_EQ(timeBeginPeriod(1), (MMRESULT)TIMERR_NOERROR);
    EXPECT_EQ(timeEndPeriod(1), (MMRESULT)TIMERR_NOERROR);
}

// The metrics start as backend.h says a Win32 system reports them, on a 1024x768 screen; a test
// sets each metric the program reads, and GetSystemMetrics answers with it, the others unchanged.
TEST(Headless, MetricsSetByATestReachGetSystemMetrics)
{
    static const int metrics[] = {SM_CXSCREEN, SM_CYSCREEN, SM_CYCAPTION, SM_CXDLGFRAME, SM_CYDLGFRAME};
    static const int defaults[] = {1024, 768, 19, 3, 3};
    for (int i = 0; i < 5; i++)
        EXPECT_EQ(GetSystemMetrics(metrics[i]), defaults[i]) << i;
    for (int i = 0; i < 5; i++) {
        HeadlessSetSystemMetric(metrics[i], 1000 + i);
        for (int j = 0; j < 5; j++)
            EXPECT_EQ(GetSystemMetrics(metrics[j]), j == i ? 1000 + i : defaults[j]) << "set " << i << ", read " << j;
        HeadlessSetSystemMetric(metrics[i], defaults[i]);
    }
}

TEST(Headless, KeepsThePresentedFrameAndMessageBoxes)
{
    int stride = 0;
    EXPECT_EQ(BackendClientPixels(&stride), nullptr) << "no window, no pixels";
    ASSERT_TRUE(BackendOpenWindow("t", 0, 0, 3, 2));
    uint32_t *client = BackendClientPixels(&stride);
    ASSERT_NE(client, nullptr);
    ASSERT_EQ(stride, 3);
    for (uint32_t i = 0; i < 6; i++)
        client[i] = i + 1;
    int presents = HeadlessPresentCount();
    BackendPresent();
    // Drawing after the present changes the window, not the frame that was presented.
    client[5] = 60;
    int width = 0, height = 0;
    const uint32_t *frame = HeadlessPresentedPixels(&width, &height);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(width, 3);
    EXPECT_EQ(height, 2);
    EXPECT_EQ(frame[0], 1u);
    EXPECT_EQ(frame[5], 6u);
    EXPECT_EQ(HeadlessPresentCount(), presents + 1);
    BackendCloseWindow();

    int boxes = HeadlessMessageBoxCount();
    MessageBoxA(nullptr, "\x95\x62", "caption", MB_OK | MB_ICONERROR);
    EXPECT_EQ(HeadlessMessageBoxCount(), boxes + 1);
    EXPECT_STREQ(HeadlessLastMessageBoxText(), "\xE7\xA7\x92");
    EXPECT_STREQ(HeadlessLastMessageBoxCaption(), "caption");
}

TEST(Headless, WindowStateFollowsShowCommands)
{
    ASSERT_TRUE(BackendOpenWindow("title", 1, 2, 640, 480));
    EXPECT_FALSE(HeadlessWindowVisible());
    BackendShowWindow(SW_SHOWDEFAULT);
    EXPECT_TRUE(HeadlessWindowVisible());
    BackendShowWindow(SW_MINIMIZE);
    EXPECT_TRUE(BackendIsMinimised());
    BackendShowWindow(SW_SHOW);
    EXPECT_TRUE(BackendIsMinimised());
    BackendShowWindow(SW_RESTORE);
    EXPECT_FALSE(BackendIsMinimised());
    int left, top, width, height;
    HeadlessWindowPlacement(&left, &top, &width, &height);
    EXPECT_EQ(left * 1000 + top, 1002);
    EXPECT_EQ(width * 1000 + height, 640480);
    EXPECT_STREQ(HeadlessWindowTitle(), "title");
    BackendCloseWindow();
    EXPECT_FALSE(HeadlessWindowOpen());
}
