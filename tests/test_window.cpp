// Classes, window creation and geometry, show state and message box on the headless backend.
#include <gtest/gtest.h>
#include <string.h>

#include "applib/names.h"
#include "platform/core/client_area.h"
#include "platform/headless/headless.h"
#include "platform/win32.h"
#include "test_window_fixture.h"

namespace {

// Apart from the null entry, each bad class is a copy of good with one field changed, so a 0 from
// RegisterClassA can come from that field alone.
TEST(RegisterClass, RejectsBadInputAndDuplicateNames)
{
    // The duplicate case needs TestWindow to be taken already. RegisterTestClass registers it at
    // most once, so this holds whether the test runs alone or after others.
    RegisterTestClass();
    WNDCLASSA good = {};
    good.lpfnWndProc = DefWindowProcA;
    good.lpszClassName = "Another";
    WNDCLASSA noProcedure = good;
    noProcedure.lpfnWndProc = nullptr;
    WNDCLASSA noName = good;
    noName.lpszClassName = nullptr;
    WNDCLASSA emptyName = good;
    emptyName.lpszClassName = "";
    WNDCLASSA duplicate = good;
    duplicate.lpszClassName = "TESTWINDOW";  // class names compare without case
    char longName[100];
    // 99 letters, with the last byte kept for the terminator.
    memset(longName, 'x', sizeof longName - 1);
    longName[sizeof longName - 1] = '\0';
    WNDCLASSA tooLong = good;
    tooLong.lpszClassName = longName;
    static const char *const names[] = {"null", "no procedure", "no name", "empty name", "duplicate", "too long"};
    const WNDCLASSA *bad[] = {nullptr, &noProcedure, &noName, &emptyName, &duplicate, &tooLong};
    for (int i = 0; i < 6; i++)
        EXPECT_EQ(RegisterClassA(bad[i]), 0) << names[i];
    // This succeeds only if the refused calls left nothing behind: noProcedure also bore the name
    // Another, and keeping it would make good a duplicate.
    EXPECT_NE(RegisterClassA(&good), 0);
    EXPECT_EQ(RegisterClassA(&good), 0) << "the second registration of a name fails";
}

TEST(RegisterClass, StockIconAndCursorHaveHandles)
{
    EXPECT_NE(LoadIconA(nullptr, IDI_APPLICATION), nullptr);
    EXPECT_NE(LoadCursorA(nullptr, IDC_ARROW), nullptr);
    // A null instance asks for the system's own icons, and MAKEINTRESOURCEA carries the number 1
    // in place of a name pointer.
    EXPECT_EQ(LoadIconA(nullptr, MAKEINTRESOURCEA(1)), nullptr) << "no such system icon";
}

// The outer size less two frames across, and two frames and the caption down, is the client area; the
// placement reaches the backend as given.
TEST(CreateWindow, ClientAreaIsTheOuterSizeLessFrameAndCaption)
{
    // First row: 646 - 2*3 = 640 across, and 505 - 2*3 - 19 = 480 down. The fourth row has no
    // frame or caption, so both sizes stay equal, and its negative position must arrive unchanged.
    static const struct {
        int caption, frame;
        int left, top, outerWidth, outerHeight;
        int clientWidth, clientHeight;
    } cases[] = {
        {19, 3, 189, 121, 646, 505, 640, 480},
        {18, 3, 189, 123, 646, 504, 640, 480},
        {23, 4, 636, 277, 648, 511, 640, 480},
        {0, 0, -22, -12, 320, 200, 320, 200},
        {19, 3, 0, 0, 1286, 1049, 1280, 1024},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(::testing::Message() << "caption " << c.caption << ", frame " << c.frame);
        // The metrics are set before the window is opened, because creation derives the client
        // size from them.
        HeadlessSetSystemMetric(SM_CYCAPTION, c.caption);
        HeadlessSetSystemMetric(SM_CXDLGFRAME, c.frame);
        HeadlessSetSystemMetric(SM_CYDLGFRAME, c.frame);
        HWND window = OpenTestWindow(WINDOW_TITLE, GAME_STYLE, c.outerWidth, c.outerHeight, c.left, c.top);
        ASSERT_NE(window, nullptr);
        int placedLeft, placedTop, clientWidth, clientHeight;
        HeadlessWindowPlacement(&placedLeft, &placedTop, &clientWidth, &clientHeight);
        EXPECT_EQ(placedLeft, c.left);
        EXPECT_EQ(placedTop, c.top);
        EXPECT_EQ(clientWidth, c.clientWidth);
        EXPECT_EQ(clientHeight, c.clientHeight);
        RECT client;
        // GetClientRect must agree with what the backend was told, so the size is checked from
        // both sides.
        ASSERT_TRUE(GetClientRect(window, &client));
        EXPECT_EQ(client.right - client.left, c.clientWidth);
        EXPECT_EQ(client.bottom - client.top, c.clientHeight);
        EXPECT_STREQ(HeadlessWindowTitle(), WINDOW_TITLE);
        // A second top-level window is refused, so leaving this one open would make the next row's
        // creation fail.
        DestroyWindow(window);
    }
    // The metrics outlast the test, and OpenTestWindow's default 646x505 gives 640x480 only with a
    // caption of 19 and frames of 3.
    HeadlessSetSystemMetric(SM_CYCAPTION, 19);
    HeadlessSetSystemMetric(SM_CXDLGFRAME, 3);
    HeadlessSetSystemMetric(SM_CYDLGFRAME, 3);
}

TEST(CreateWindow, SendsCreateAndKeepsWhitePixelsUntilPainted)
{
    // Cleared before the window opens, so that seen[0] is the first message of this window.
    recording = Recording{};
    HWND window = OpenTestWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_GE(recording.count, 1);
    EXPECT_EQ(recording.seen[0].message, (UINT)WM_CREATE);
    EXPECT_FALSE(HeadlessWindowVisible());
    EXPECT_EQ(OpenTestWindow(), nullptr) << "one top-level window";
    EXPECT_EQ(CreateWindowExA(0, "NoSuchClass", "t", 0, 0, 0, 64, 64, nullptr, nullptr, nullptr, nullptr), nullptr);

    int width = 0;
    int height = 0;
    int stride = 0;
    // The stride counts pixels, not bytes: it equals the width of 640, so the last pixel is at 640
    // * 480 - 1 = 307199.
    uint32_t *pixels = CoreClientPixels(window, &width, &height, &stride);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 480);
    EXPECT_EQ(stride, 640);
    EXPECT_EQ(pixels[0], 0xFFFFFFu);
    EXPECT_EQ(pixels[640 * 480 - 1], 0xFFFFFFu);

    // ShowWindow makes it visible and invalid; UpdateWindow paints once, at once.
    EXPECT_FALSE(ShowWindow(window, SW_SHOWDEFAULT)) << "was hidden";
    EXPECT_TRUE(HeadlessWindowVisible());
    // Setting the count back to 0 makes the next message land in seen[0], without touching how the
    // procedure answers.
    recording.count = 0;
    UpdateWindow(window);
    ASSERT_GE(recording.count, 2);
    EXPECT_EQ(recording.seen[0].message, (UINT)WM_PAINT);
    // RecordingProc passes WM_PAINT on to DefWindowProcA, whose BeginPaint sends the erase message
    // back to the same procedure, hence this order.
    EXPECT_EQ(recording.seen[1].message, (UINT)WM_ERASEBKGND);
    recording.count = 0;
    UpdateWindow(window);
    EXPECT_EQ(recording.count, 0) << "nothing is invalid any more";

    DestroyWindow(window);
    EXPECT_FALSE(HeadlessWindowOpen());
    EXPECT_EQ(CoreClientPixels(window, &width, &height, &stride), nullptr);
}

TEST(CreateWindow, AbsurdSizesAndMetricsAreRefusedWithoutOverflow)
{
    recording = Recording{};
    // Each row changes one metric and leaves the others at 19 and 3. The last two rows miss the
    // limit by one: 1287 - 6 = 1281 across, and 1050 - 6 - 19 = 1025 down. The extreme values
    // would leave the range of a 32-bit int if the frame and caption were subtracted in int.
    static const struct {
        const char *name;
        DWORD style;
        int width, height;
        int metric, metricValue;
    } cases[] = {
        {"default sizes, with a caption", GAME_STYLE, CW_USEDEFAULT, CW_USEDEFAULT, SM_CYCAPTION, 19},
        {"largest sizes, no caption", WS_OVERLAPPED, INT32_MAX, INT32_MAX, SM_CYCAPTION, 19},
        {"huge caption", GAME_STYLE, 646, 505, SM_CYCAPTION, INT32_MAX},
        {"huge negative frame", GAME_STYLE, 646, 505, SM_CXDLGFRAME, INT32_MIN},
        {"huge frame", GAME_STYLE, 646, 505, SM_CYDLGFRAME, INT32_MAX},
        {"a client one pixel wider than the largest", GAME_STYLE, 1287, 1049, SM_CYCAPTION, 19},
        {"a client one pixel taller than the largest", GAME_STYLE, 1286, 1050, SM_CYCAPTION, 19},
    };
    for (const auto &c : cases) {
        HeadlessSetSystemMetric(c.metric, c.metricValue);
        HWND window = OpenTestWindow("t", c.style, c.width, c.height);
        EXPECT_EQ(window, nullptr) << c.name;
        EXPECT_FALSE(HeadlessWindowOpen()) << c.name;
        // A window opened against expectation is closed, or the one-window rule would refuse the
        // later rows whatever their sizes.
        if (window)
            DestroyWindow(window);
        HeadlessSetSystemMetric(SM_CYCAPTION, 19);
        HeadlessSetSystemMetric(SM_CXDLGFRAME, 3);
        HeadlessSetSystemMetric(SM_CYDLGFRAME, 3);
    }
}

TEST(CreateWindow, FailsWhenCreateAnswersMinusOne)
{
    recording = Recording{};
    recording.createResult = -1;
    HWND window = OpenTestWindow();
    // The recording is shared by the whole program, and a -1 left here would make later creations
    // fail in tests that don't clear it.
    recording.createResult = 0;
    EXPECT_EQ(window, nullptr);
    EXPECT_FALSE(HeadlessWindowOpen());
}

TEST(DestroyWindow, FromItsOwnDestroyMessageEndsTheWindowOnce)
{
    recording = Recording{};
    HWND window = OpenTestWindow();
    ASSERT_NE(window, nullptr);
    // RecordingProc calls DestroyWindow again from inside WM_DESTROY. With one message the counter
    // goes from 3 to 2; if each nested call sent another, four would be seen before it reached 0.
    recording.destroyAgain = 3;
    EXPECT_TRUE(DestroyWindow(window));
    EXPECT_EQ(CountSeen(WM_DESTROY, 0), 1);
    EXPECT_FALSE(HeadlessWindowOpen());
    EXPECT_FALSE(DestroyWindow(window)) << "the handle is dead";
    EXPECT_EQ(CountSeen(WM_DESTROY, 0), 1);
    recording.destroyAgain = 0;
}

// Destroys its window while BeginPaint has it erased, inside the paint DefWindowProcA does.
LRESULT CALLBACK DestroyOnEraseProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_ERASEBKGND) {
        DestroyWindow(window);
        // Nonzero means the background is erased. The handle is dead by now, so the message is not
        // passed on to DefWindowProcA.
        return 1;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

TEST(EndPaint, ReleasesTheDcOfAWindowDestroyedWhilePainting)
{
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = DestroyOnEraseProc;
    windowClass.hbrBackground = (HBRUSH)GetStockObject(WHITE_BRUSH);
    windowClass.lpszClassName = "DestroyOnErase";
    ASSERT_NE(RegisterClassA(&windowClass), 0);
    // More paints than the DC pool has records: a DC kept by each would leave none for anyone.
    for (int i = 0; i < 100; i++) {
        HWND window = CreateWindowExA(0, "DestroyOnErase", "t", GAME_STYLE, 0, 0, 646, 505, nullptr, nullptr,
                                      nullptr, nullptr);
        ASSERT_NE(window, nullptr) << i;
        ShowWindow(window, SW_SHOW);
        // UpdateWindow sends WM_PAINT, DefWindowProcA calls BeginPaint, and the erase message
        // destroys the window, so EndPaint runs with a dead handle and must still give the DC
        // back.
        UpdateWindow(window);
        ASSERT_FALSE(HeadlessWindowOpen()) << i;
    }
    HDC screen = GetDC(nullptr);
    EXPECT_NE(screen, nullptr) << "every DC is taken";
    ReleaseDC(nullptr, screen);
}

TEST(ShowWindow, MinimiseRestoreRaiseAndInputMethod)
{
    recording = Recording{};
    HWND window = OpenTestWindow();
    ASSERT_NE(window, nullptr);
    WINNLSEnableIME(window, FALSE);
    EXPECT_FALSE(HeadlessTextInputEnabled());
    ShowWindow(window, SW_SHOW);

    // The system menu's commands reach DefWindowProcA, which shows the window accordingly.
    SendMessageA(window, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_TRUE(IsIconic(window));
    EXPECT_TRUE(HeadlessWindowMinimised());
    MSG message;
    // Dispatching lets DefWindowProcA validate the window, so no paint from the first showing is
    // left over and the WM_PAINT checked below comes from the restore.
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageA(&message);
    SendMessageA(window, WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_FALSE(IsIconic(window));
    ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) << "restored windows are painted again";
    EXPECT_EQ(message.message, (UINT)WM_PAINT);
    DispatchMessageA(&message);

    // The backend's count runs on across windows and tests, so only the difference is checked.
    int raised = HeadlessRaiseCount();
    EXPECT_TRUE(SetForegroundWindow(window));
    EXPECT_EQ(HeadlessRaiseCount(), raised + 1);
    EXPECT_EQ(FindWindowA("testwindow", "t"), window) << "our own window, class without case";
    EXPECT_EQ(FindWindowA(TEST_CLASS, "T"), nullptr) << "titles are exact";
    DestroyWindow(window);
    EXPECT_FALSE(IsIconic(window));
    EXPECT_FALSE(SetForegroundWindow(window));
}

TEST(MessageBox, ShowsTheTextOnStandardErrorAndInTheBackend)
{
    int before = HeadlessMessageBoxCount();
    testing::internal::CaptureStderr();
    EXPECT_EQ(MessageBoxA(nullptr, "text", "Vekmora", MB_ICONERROR), IDOK);
    // Ends the capture begun above, so that later failures reach the real standard error again.
    std::string written = testing::internal::GetCapturedStderr();
    EXPECT_NE(written.find("text"), std::string::npos);
    EXPECT_EQ(HeadlessMessageBoxCount(), before + 1);
    EXPECT_STREQ(HeadlessLastMessageBoxText(), "text");
    EXPECT_STREQ(HeadlessLastMessageBoxCaption(), "Vekmora");
}

}  // namespace
