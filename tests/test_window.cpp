// Classes, window creation and geometry, show state, counter and message box on the headless backend.
#include <gtest/gtest.h>
#include <string.h>

#include "platform/core/window.h"
#include "platform/headless/headless.h"
#include "platform/win32.h"

namespace {

const DWORD GAME_STYLE = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;

UINT seen[32];
int seenCount;
LRESULT createResult;

LRESULT CALLBACK RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (seenCount < 32)
        seen[seenCount++] = message;
    if (message == WM_CREATE)
        return createResult;
    return DefWindowProcA(window, message, wParam, lParam);
}

void RegisterOnce(void)
{
    static bool registered;
    if (registered)
        return;
    WNDCLASSA windowClass = {};
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = RecordingProc;
    windowClass.hIcon = LoadIconA(nullptr, IDI_APPLICATION);
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.hbrBackground = (HBRUSH)GetStockObject(WHITE_BRUSH);
    windowClass.lpszClassName = "WindowTest";
    ASSERT_NE(RegisterClassA(&windowClass), 0);
    registered = true;
}

TEST(RegisterClass, RejectsBadInputAndDuplicateNames)
{
    RegisterOnce();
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
    duplicate.lpszClassName = "WINDOWTEST";  // class names compare without case
    char longName[100];
    memset(longName, 'x', sizeof longName - 1);
    longName[sizeof longName - 1] = '\0';
    WNDCLASSA tooLong = good;
    tooLong.lpszClassName = longName;
    static const char *const names[] = {"null", "no procedure", "no name", "empty name", "duplicate", "too long"};
    const WNDCLASSA *bad[] = {nullptr, &noProcedure, &noName, &emptyName, &duplicate, &tooLong};
    for (int i = 0; i < 6; i++)
        EXPECT_EQ(RegisterClassA(bad[i]), 0) << names[i];
    EXPECT_NE(RegisterClassA(&good), 0);
    EXPECT_EQ(RegisterClassA(&good), 0) << "the second registration of a name fails";
}

TEST(RegisterClass, StockIconAndCursorHaveHandles)
{
    EXPECT_NE(LoadIconA(nullptr, IDI_APPLICATION), nullptr);
    EXPECT_NE(LoadCursorA(nullptr, IDC_ARROW), nullptr);
    EXPECT_EQ(LoadIconA(nullptr, MAKEINTRESOURCEA(1)), nullptr) << "no such system icon";
}

// Placement computed as the program computes it from the metrics.
TEST(CreateWindow, GeometryFollowsTheFrameAndCaptionMetrics)
{
    RegisterOnce();
    static const struct {
        int caption;
        int frame;
        int screenWidth;
        int screenHeight;
    } cases[] = {
        {19, 3, 1024, 768},
        {18, 3, 1024, 768},
        {23, 4, 1920, 1080},
    };
    for (const auto &c : cases) {
        HeadlessSetSystemMetric(SM_CYCAPTION, c.caption);
        HeadlessSetSystemMetric(SM_CXDLGFRAME, c.frame);
        HeadlessSetSystemMetric(SM_CYDLGFRAME, c.frame);
        HeadlessSetSystemMetric(SM_CXSCREEN, c.screenWidth);
        HeadlessSetSystemMetric(SM_CYSCREEN, c.screenHeight);
        int outerWidth = 640 + 2 * GetSystemMetrics(SM_CXDLGFRAME);
        int outerHeight = 480 + 2 * GetSystemMetrics(SM_CYDLGFRAME) + GetSystemMetrics(SM_CYCAPTION);
        int left = (GetSystemMetrics(SM_CXSCREEN) - outerWidth) / 2;
        int top = (GetSystemMetrics(SM_CYSCREEN) - outerHeight) / 2 - (c.caption & 1) - c.caption / 2;
        HWND window = CreateWindowExA(0, "WindowTest", "VekmoraVer1.00", GAME_STYLE, left, top, outerWidth,
                                      outerHeight, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(window, nullptr);
        int placedLeft, placedTop, clientWidth, clientHeight;
        HeadlessWindowPlacement(&placedLeft, &placedTop, &clientWidth, &clientHeight);
        EXPECT_EQ(placedLeft, left);
        EXPECT_EQ(placedTop, top);
        EXPECT_EQ(clientWidth, 640) << "caption " << c.caption;
        EXPECT_EQ(clientHeight, 480) << "caption " << c.caption;
        RECT client;
        ASSERT_TRUE(GetClientRect(window, &client));
        EXPECT_EQ(client.right - client.left, 640);
        EXPECT_EQ(client.bottom - client.top, 480);
        EXPECT_STREQ(HeadlessWindowTitle(), "VekmoraVer1.00");
        DestroyWindow(window);
    }
    HeadlessSetSystemMetric(SM_CYCAPTION, 19);
    HeadlessSetSystemMetric(SM_CXDLGFRAME, 3);
    HeadlessSetSystemMetric(SM_CYDLGFRAME, 3);
    HeadlessSetSystemMetric(SM_CXSCREEN, 1024);
    HeadlessSetSystemMetric(SM_CYSCREEN, 768);
}

TEST(CreateWindow, SendsCreateAndKeepsWhitePixelsUntilPainted)
{
    RegisterOnce();
    createResult = 0;
    seenCount = 0;
    HWND window = CreateWindowExA(0, "WindowTest", "t", GAME_STYLE, 0, 0, 646, 505, nullptr, nullptr, nullptr,
                                  nullptr);
    ASSERT_NE(window, nullptr);
    ASSERT_GE(seenCount, 1);
    EXPECT_EQ(seen[0], (UINT)WM_CREATE);
    EXPECT_FALSE(HeadlessWindowVisible());
    EXPECT_EQ(CreateWindowExA(0, "WindowTest", "t", GAME_STYLE, 0, 0, 646, 505, nullptr, nullptr, nullptr, nullptr),
              nullptr)
        << "one top-level window";
    EXPECT_EQ(CreateWindowExA(0, "NoSuchClass", "t", 0, 0, 0, 64, 64, nullptr, nullptr, nullptr, nullptr), nullptr);

    int width = 0;
    int height = 0;
    uint32_t *pixels = CoreWindowPixels(window, &width, &height);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 480);
    EXPECT_EQ(pixels[0], 0xFFFFFFu);
    EXPECT_EQ(pixels[640 * 480 - 1], 0xFFFFFFu);

    // ShowWindow makes it visible and invalid; UpdateWindow paints once, at once.
    EXPECT_FALSE(ShowWindow(window, SW_SHOWDEFAULT)) << "was hidden";
    EXPECT_TRUE(HeadlessWindowVisible());
    seenCount = 0;
    UpdateWindow(window);
    ASSERT_GE(seenCount, 2);
    EXPECT_EQ(seen[0], (UINT)WM_PAINT);
    EXPECT_EQ(seen[1], (UINT)WM_ERASEBKGND);
    seenCount = 0;
    UpdateWindow(window);
    EXPECT_EQ(seenCount, 0) << "nothing is invalid any more";

    DestroyWindow(window);
    EXPECT_FALSE(HeadlessWindowOpen());
    EXPECT_EQ(CoreWindowPixels(window, &width, &height), nullptr);
}

TEST(CreateWindow, AbsurdSizesAndMetricsAreRefusedWithoutOverflow)
{
    RegisterOnce();
    createResult = 0;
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
    };
    for (const auto &c : cases) {
        HeadlessSetSystemMetric(c.metric, c.metricValue);
        HWND window = CreateWindowExA(0, "WindowTest", "t", c.style, 0, 0, c.width, c.height, nullptr, nullptr,
                                      nullptr, nullptr);
        EXPECT_EQ(window, nullptr) << c.name;
        EXPECT_FALSE(HeadlessWindowOpen()) << c.name;
        if (window)
            DestroyWindow(window);
        HeadlessSetSystemMetric(SM_CYCAPTION, 19);
        HeadlessSetSystemMetric(SM_CXDLGFRAME, 3);
        HeadlessSetSystemMetric(SM_CYDLGFRAME, 3);
    }
}

TEST(CreateWindow, FailsWhenCreateAnswersMinusOne)
{
    RegisterOnce();
    createResult = -1;
    HWND window = CreateWindowExA(0, "WindowTest", "t", GAME_STYLE, 0, 0, 646, 505, nullptr, nullptr, nullptr,
                                  nullptr);
    createResult = 0;
    EXPECT_EQ(window, nullptr);
    EXPECT_FALSE(HeadlessWindowOpen());
}

int destroyMessages;

LRESULT CALLBACK DestroyAgainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DESTROY) {
        // Guard the test itself: a window destroyed over and over would overflow the stack.
        if (++destroyMessages < 4) {
            EXPECT_TRUE(DestroyWindow(window)) << "destroying the window it is destroying";
        }
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

TEST(DestroyWindow, FromItsOwnDestroyMessageEndsTheWindowOnce)
{
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = DestroyAgainProc;
    windowClass.lpszClassName = "DestroyAgain";
    ASSERT_NE(RegisterClassA(&windowClass), 0);
    HWND window = CreateWindowExA(0, "DestroyAgain", "t", GAME_STYLE, 0, 0, 646, 505, nullptr, nullptr, nullptr,
                                  nullptr);
    ASSERT_NE(window, nullptr);
    destroyMessages = 0;
    EXPECT_TRUE(DestroyWindow(window));
    EXPECT_EQ(destroyMessages, 1);
    EXPECT_FALSE(HeadlessWindowOpen());
    EXPECT_FALSE(DestroyWindow(window)) << "the handle is dead";
    EXPECT_EQ(destroyMessages, 1);
}

TEST(ShowWindow, MinimiseRestoreRaiseAndInputMethod)
{
    RegisterOnce();
    HWND window = CreateWindowExA(0, "WindowTest", "t", GAME_STYLE, 0, 0, 646, 505, nullptr, nullptr, nullptr,
                                  nullptr);
    ASSERT_NE(window, nullptr);
    WINNLSEnableIME(window, FALSE);
    EXPECT_FALSE(HeadlessTextInputEnabled());
    ShowWindow(window, SW_SHOW);

    // The system menu's commands reach DefWindowProcA, which shows the window accordingly.
    SendMessageA(window, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_TRUE(IsIconic(window));
    EXPECT_TRUE(HeadlessWindowMinimised());
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageA(&message);
    SendMessageA(window, WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_FALSE(IsIconic(window));
    ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) << "restored windows are painted again";
    EXPECT_EQ(message.message, (UINT)WM_PAINT);
    DispatchMessageA(&message);

    int raised = HeadlessRaiseCount();
    EXPECT_TRUE(SetForegroundWindow(window));
    EXPECT_EQ(HeadlessRaiseCount(), raised + 1);
    EXPECT_EQ(FindWindowA("windowtest", "t"), window) << "our own window, class without case";
    EXPECT_EQ(FindWindowA("WindowTest", "T"), nullptr) << "titles are exact";
    DestroyWindow(window);
    EXPECT_FALSE(IsIconic(window));
    EXPECT_FALSE(SetForegroundWindow(window));
}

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

TEST(MessageBox, ShowsTheTextOnStandardErrorAndInTheBackend)
{
    int before = HeadlessMessageBoxCount();
    testing::internal::CaptureStderr();
    EXPECT_EQ(MessageBoxA(nullptr, "text", "Vekmora", MB_ICONERROR), IDOK);
    std::string written = testing::internal::GetCapturedStderr();
    EXPECT_NE(written.find("text"), std::string::npos);
    EXPECT_EQ(HeadlessMessageBoxCount(), before + 1);
    EXPECT_STREQ(HeadlessLastMessageBoxText(), "text");
    EXPECT_STREQ(HeadlessLastMessageBoxCaption(), "Vekmora");
}

}  // namespace
