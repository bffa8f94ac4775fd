// The message queue on the headless backend: order, paint, key state, sent system events, screen saver.
#include <gtest/gtest.h>

#include "platform/headless/headless.h"
#include "platform/win32.h"
#include "test_window_fixture.h"

namespace {

// The tests put events in with PostMessageA or the Headless calls, take them out with
// PeekMessageA, and compare the result with the expected order, the key state or what the window
// procedure recorded. Key state and system events take effect as the queue is read, so a peek or a
// WaitMessage stands between an event and the check of its effect. WM_TEST lies in Win32's range
// for application messages, which starts at 0x8000, so it cannot be mistaken for a system message.
const UINT WM_TEST = 0x8001;

using Queue = TestWindow;

TEST(QueueOrder, PostedInOrderThenQuitThenPaintWhileInvalid)
{
    HWND window = OpenTestWindow("order", WS_OVERLAPPED, 64, 48);
    ASSERT_NE(window, nullptr);
    ShowWindow(window, SW_SHOW);

    PostMessageA(window, WM_TEST, 1, 0);
    PostMessageA(nullptr, WM_TEST, 2, 0);
    // The quit is asked for before message 4 is posted, yet 4 is expected first: WM_QUIT is handed
    // out only once no posted message is left, and WM_PAINT only after that.
    PostQuitMessage(3);
    PostMessageA(window, WM_TEST, 4, 0);

    MSG message;
    ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(message.wParam, 1u) << "PM_NOREMOVE leaves the message where it is";
    static const struct {
        UINT message;
        WPARAM wParam;
    } expected[] = {
        {WM_TEST, 1}, {WM_TEST, 2}, {WM_TEST, 4}, {WM_QUIT, 3},
        // A paint message is made while the window is invalid, and removing it does not validate.
        {WM_PAINT, 0}, {WM_PAINT, 0},
    };
    for (const auto &next : expected) {
        ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
        EXPECT_EQ(message.message, next.message);
        EXPECT_EQ(message.wParam, next.wParam);
    }
    // The variable still holds the second WM_PAINT from the loop, so this dispatch is the first
    // time the window gets to paint.
    DispatchMessageA(&message);
    EXPECT_FALSE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) << "DefWindowProcA's paint validates";

    // A filter passes over what it does not select.
    PostMessageA(window, WM_TEST, 5, 0);
    PostMessageA(window, WM_TEST + 1, 6, 0);
    // The filter's lowest and highest message are the same, so only WM_TEST + 1 fits: 6 comes out
    // ahead of the older 5, which keeps its place for the next unfiltered peek.
    ASSERT_TRUE(PeekMessageA(&message, nullptr, WM_TEST + 1, WM_TEST + 1, PM_REMOVE));
    EXPECT_EQ(message.wParam, 6u);
    ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.wParam, 5u);
    DestroyWindow(window);
}

TEST_F(Queue, PaintOnlyWhileInvalidAndValidatedByBeginPaint)
{
    MSG message;
    EXPECT_FALSE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) << "UpdateWindow painted already";

    RECT part = {10, 20, 30, 40};
    InvalidateRect(window, &part, FALSE);
    // The two rectangles add up to their bounding box, (-5, 20) to (50, 4000). Cut to the 640x480
    // client area, that is the (0, 20) to (50, 480) expected in rcPaint.
    RECT more = {-5, 30, 50, 4000};
    InvalidateRect(window, &more, FALSE);
    ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
    ASSERT_EQ(message.message, (UINT)WM_PAINT);
    PAINTSTRUCT paint;
    BeginPaint(window, &paint);
    EXPECT_EQ(paint.rcPaint.left, 0);
    EXPECT_EQ(paint.rcPaint.top, 20);
    EXPECT_EQ(paint.rcPaint.right, 50);
    EXPECT_EQ(paint.rcPaint.bottom, 480);
    // WM_ERASEBKGND carries the device context in wParam, so this looks for an erase sent by this
    // very BeginPaint. Both invalidations passed FALSE for the erase flag.
    EXPECT_EQ(CountSeen(WM_ERASEBKGND, (WPARAM)paint.hdc), 0) << "no erase was asked for";
    EndPaint(window, &paint);
    EXPECT_FALSE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));

    // An erase request fills the client pixels with the class brush before the procedure paints.
    int width = 0;
    int height = 0;
    InvalidateRect(window, nullptr, TRUE);
    // Restarting the recording makes seen[0] the WM_PAINT dispatched below. The erase is sent
    // while that paint is being handled, so it is recorded second.
    recording.count = 0;
    ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
    DispatchMessageA(&message);
    ASSERT_GE(recording.count, 2);
    EXPECT_EQ(recording.seen[0].message, (UINT)WM_PAINT);
    EXPECT_EQ(recording.seen[1].message, (UINT)WM_ERASEBKGND);
    const uint32_t *presented = HeadlessPresentedPixels(&width, &height);
    ASSERT_NE(presented, nullptr);
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 480);
    EXPECT_EQ(presented[0], 0xFFFFFFu);
    // The first and the last of the 307,200 pixels are opposite corners, so a fill that stopped
    // short would show here.
    EXPECT_EQ(presented[640 * 480 - 1], 0xFFFFFFu);
    EXPECT_FALSE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
}

// A window destroyed while invalid leaves nothing to the next window in its slot: that one waits for a
// paint of its own client area only.
TEST(Paint, ANewWindowStartsWithItsOwnInvalidArea)
{
    HWND first = OpenTestWindow();
    ASSERT_NE(first, nullptr);
    // This area lies wholly beyond the 100x60 client area of the second window.
    RECT part = {600, 400, 640, 480};
    InvalidateRect(first, &part, FALSE);
    ASSERT_TRUE(DestroyWindow(first));
    // 100x60 inside with the default metrics
    HWND second = OpenTestWindow("t", GAME_STYLE, 106, 85);
    ASSERT_NE(second, nullptr);
    PAINTSTRUCT paint;
    ASSERT_NE(BeginPaint(second, &paint), nullptr);
    EXPECT_EQ(paint.rcPaint.left, 0);
    EXPECT_EQ(paint.rcPaint.top, 0);
    EXPECT_EQ(paint.rcPaint.right, 100);
    EXPECT_EQ(paint.rcPaint.bottom, 60);
    EndPaint(second, &paint);
    DestroyWindow(second);
    // The queue belongs to the thread and outlives both windows, so it is drained before another
    // test reads it.
    EmptyQueue();
}

// GetKeyState follows the key messages already taken from the queue, not the keys as they are now.
// Each check masks 0x80, which is set while the key is down, and so ignores the toggle bit that
// changes with every press.
TEST_F(Queue, KeyStateChangesAsKeyMessagesAreRemoved)
{
    HeadlessPressKey(VK_LEFT);
    HeadlessPressKey(VK_SPACE);
    MSG message;
    ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(message.message, (UINT)WM_KEYDOWN);
    EXPECT_EQ(message.hwnd, window);
    EXPECT_EQ(GetKeyState(VK_LEFT) & 0x80, 0) << "still in the queue";

    ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.wParam, (WPARAM)VK_LEFT);
    EXPECT_NE(GetKeyState(VK_LEFT) & 0x80, 0);
    EXPECT_EQ(GetKeyState(VK_SPACE) & 0x80, 0) << "its message is not taken yet";
    ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.wParam, (WPARAM)VK_SPACE);
    EXPECT_NE(GetKeyState(VK_SPACE) & 0x80, 0);

    HeadlessReleaseKey(VK_LEFT);
    HeadlessReleaseKey(VK_SPACE);
    ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, (UINT)WM_KEYUP);
    EXPECT_EQ(GetKeyState(VK_LEFT) & 0x80, 0);
    ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(GetKeyState(VK_SPACE) & 0x80, 0);
}

TEST_F(Queue, KeysOutsideTheVirtualKeyRangeQueueNothing)
{
    // Virtual keys run from 1 to 255, so 0 and 256 are the nearest values outside. The others
    // would pass for real keys if cut to eight bits before the range check: -1 and INT32_MAX both
    // become 255.
    static const int outside[] = {0, 256, -1, INT32_MIN, INT32_MAX};
    for (int key : outside) {
        HeadlessPressKey(key);
        HeadlessReleaseKey(key);
        MSG message;
        EXPECT_FALSE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) << "key " << key;
    }
}

TEST_F(Queue, ActivationIsSentInsidePeekMessage)
{
    HeadlessSetActive(false);
    HeadlessSetActive(true);
    MSG message;
    // Both changes reach the window procedure during this one call, in the order they happened,
    // and the call still reports no message.
    EXPECT_FALSE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) << "sent, not queued";
    EXPECT_EQ(CountSeen(WM_ACTIVATEAPP, 0), 1);
    EXPECT_EQ(CountSeen(WM_ACTIVATEAPP, 1), 1);
    ASSERT_GE(recording.count, 1);
    EXPECT_EQ(recording.seen[0].message, (UINT)WM_ACTIVATEAPP);
    EXPECT_EQ(recording.seen[0].wParam, 0u);
}

TEST_F(Queue, CloseRequestDestroysThroughDefWindowProc)
{
    recording.quitOnDestroy = true;
    recording.quitCode = 7;
    HeadlessRequestClose();
    MSG message;
    // One peek runs the whole chain: the close request arrives as WM_SYSCOMMAND, DefWindowProcA
    // turns it into WM_CLOSE and then destroys the window, and WM_DESTROY posts the quit that this
    // same call returns.
    ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, (UINT)WM_QUIT);
    EXPECT_EQ(message.wParam, 7u) << "posted by the procedure's WM_DESTROY";
    static const UINT chain[] = {WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY};
    ASSERT_EQ(recording.count, 3);
    for (int i = 0; i < 3; i++)
        EXPECT_EQ(recording.seen[i].message, chain[i]);
    EXPECT_EQ(recording.seen[0].wParam, (WPARAM)SC_CLOSE);
    EXPECT_FALSE(HeadlessWindowOpen());
    EXPECT_FALSE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) << "WM_QUIT is taken once";
    EXPECT_FALSE(IsIconic(window)) << "the handle is dead";
}

TEST_F(Queue, ScreenSaverHeldOffOnlyWhileActiveAndAnswered)
{
    static const struct {
        bool answers;
        bool allowedWhileActive;
    } cases[] = {
        {true, false},  // the procedure answers SC_SCREENSAVE itself
        {false, true},  // it leaves the command to DefWindowProcA
    };
    for (const auto &c : cases) {
        recording.answerScreenSave = c.answers;
        HeadlessSetActive(true);
        MSG message;
        // The result does not matter here: the peek is made so that the activation change is
        // delivered before the screen saver is asked about.
        PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE);
        EXPECT_EQ(HeadlessScreenSaverAllowed(), c.allowedWhileActive) << "answers " << c.answers;
        HeadlessSetActive(false);
        PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE);
        EXPECT_TRUE(HeadlessScreenSaverAllowed()) << "an inactive program holds nothing off";
    }
}

// Bursts that reach the queue in one pump, as when a stopped program resumes with the system's events
// piled up. Whatever has to go, no key may be left down that was released.
void TapKeys(int taps)
{
    // The keys go round from A to Z, so tap 26 is A again; 12,000 taps make 24,000 key events with
    // no read between them.
    for (int i = 0; i < taps; i++) {
        HeadlessPressKey('A' + i % 26);
        HeadlessReleaseKey('A' + i % 26);
    }
}

void HoldLeftWhileTapping(int repeats)
{
    HeadlessPressKey(VK_LEFT);
    for (int i = 0; i < repeats; i++) {
        HeadlessPressKey(VK_LEFT);
        // The space bar is tapped after repeats 1000, 2000 and so on, so 30,000 repeats hold 30
        // taps. Repeats of a held key may be lost without harm, but these taps may not.
        if (i % 1000 == 999) {
            HeadlessPressKey(VK_SPACE);
            HeadlessReleaseKey(VK_SPACE);
        }
    }
    // The one release comes after all the repeats, where a queue that simply refused events once
    // full would lose it and leave the arrow down.
    HeadlessReleaseKey(VK_LEFT);
}

void PressThenRelease(int keys)
{
    // All keys are down together before the first release. With 140 keys the codes run from 48 to
    // 187, inside the virtual key range, so none is ignored.
    for (int i = 0; i < keys; i++)
        HeadlessPressKey(0x30 + i);
    for (int i = 0; i < keys; i++)
        HeadlessReleaseKey(0x30 + i);
}

// The table of cases holds functions without parameters, so these wrappers fix the size of each
// burst.
void TapsPastTheQueueSize(void) { TapKeys(12000); }
void ManyKeysPressedThenReleased(void) { PressThenRelease(140); }
void RepeatsPastTheQueueSize(void) { HoldLeftWhileTapping(30000); }

TEST_F(Queue, NoInputBurstLeavesAReleasedKeyDown)
{
    static const struct {
        const char *name;
        void (*burst)(void);
        // Presses and releases delivered; -1 when some may be lost.
        int presses;
        // Space taps seen between the holds of the left arrow; -1 when some may be lost.
        int spaceTaps;
    } cases[] = {
        {"140 keys pressed, then released", ManyKeysPressedThenReleased, 140, 0},
        {"12,000 taps", TapsPastTheQueueSize, -1, -1},
        {"a key held through 30,000 repeats and 30 taps", RepeatsPastTheQueueSize, -1, 30},
    };
    for (const auto &c : cases) {
        c.burst();
        int downs = 0;
        int ups = 0;
        int spaceTaps = 0;
        bool spaceDown = false;
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_KEYDOWN) {
                downs++;
                spaceDown = spaceDown || message.wParam == VK_SPACE;
            }
            else if (message.message == WM_KEYUP) {
                ups++;
                // A release counts as a tap only if a press came since the last release, so this
                // must run before the flag is cleared below. Losing either half of a tap lowers
                // the count.
                spaceTaps += message.wParam == VK_SPACE && spaceDown;
                spaceDown = spaceDown && message.wParam != VK_SPACE;
            }
        }
        // Key state changes as messages are removed, so this check holds only after the loop has
        // emptied the queue.
        for (int key = 1; key < 256; key++) {
            EXPECT_EQ(GetKeyState(key) & 0x80, 0) << c.name << ": key " << key << " left down";
        }
        if (c.presses >= 0) {
            EXPECT_EQ(downs, c.presses) << c.name;
            EXPECT_EQ(ups, c.presses) << c.name;
        }
        if (c.spaceTaps >= 0) {
            EXPECT_EQ(spaceTaps, c.spaceTaps) << c.name;
        }
    }
}

TEST_F(Queue, PostingStopsAtTheWin32LimitAndKeysStillArrive)
{
    // The right arrow is down before the queue fills, so its release later has a state to change.
    HeadlessPressKey(VK_RIGHT);
    MSG message;
    ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
    ASSERT_NE(GetKeyState(VK_RIGHT) & 0x80, 0);

    int posted = 0;
    // The bound of 20,000 ends the loop even if posting is never refused.
    while (posted < 20000 && PostMessageA(window, WM_TEST, 0, 0))
        posted++;
    EXPECT_EQ(posted, 10000) << "Win32's default limit of posted messages";
    // Key messages have their own room, as in Win32's input queue.
    HeadlessPressKey(VK_UP);
    HeadlessReleaseKey(VK_RIGHT);
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    }
    EXPECT_EQ(GetKeyState(VK_RIGHT) & 0x80, 0);
    EXPECT_NE(GetKeyState(VK_UP) & 0x80, 0);
}

int pumpsUntilActive;

void ActivateAfterSomePumps(void)
{
    // Testing for a positive count first stops the countdown at 0, so the activation happens once.
    // From 3, it comes on the third pump.
    if (pumpsUntilActive > 0 && --pumpsUntilActive == 0)
        HeadlessSetActive(true);
}

TEST_F(Queue, WaitMessageReturnsAtOnceOrBlocksUntilASystemEvent)
{
    int waitsBefore = HeadlessWaitCount();
    PostMessageA(window, WM_TEST, 0, 0);
    WaitMessage();
    EXPECT_EQ(HeadlessWaitCount(), waitsBefore) << "a message was waiting";
    MSG message;
    // The posted message has to be gone, or the second WaitMessage would return at once as the
    // first did.
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    }

    // Activation is sent, not queued; WaitMessage still returns once the procedure has seen it.
    pumpsUntilActive = 3;
    // The count is set before the hook is installed, and nothing else is queued, so only the
    // activation made inside the wait can end it.
    HeadlessSetPumpHook(ActivateAfterSomePumps);
    WaitMessage();
    EXPECT_GT(HeadlessWaitCount(), waitsBefore);
    EXPECT_EQ(CountSeen(WM_ACTIVATEAPP, 1), 1);
}

}  // namespace
