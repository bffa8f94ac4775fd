// A test window of the Win32 subset: one class, one recording window procedure, and a fixture around them.
#ifndef VEKMORA_TESTS_TEST_WINDOW_FIXTURE_H
#define VEKMORA_TESTS_TEST_WINDOW_FIXTURE_H

#include <gtest/gtest.h>

#include "platform/headless/headless.h"
#include "platform/win32.h"
#include "tools/sim/hold_keys.h"

// The game's window style: a caption, the system menu and a minimise box.
const DWORD GAME_STYLE = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
const char TEST_CLASS[] = "TestWindow";

struct SeenMessage {
    UINT message;
    WPARAM wParam;
};

// What the recording procedure saw (the first 64 messages), and how it answers where a test says so.
struct Recording {
    SeenMessage seen[64];
    int count;
    // Returned for WM_CREATE: -1 makes creation fail.
    LRESULT createResult;
    // SC_SCREENSAVE answered with 1 instead of left to DefWindowProcA.
    bool answerScreenSave;
    // WM_DESTROY posts WM_QUIT with this code when quitOnDestroy is set.
    bool quitOnDestroy;
    int quitCode;
    // WM_DESTROY destroys its own window again while this is above 0, counting it down: a bound, as a
    // DestroyWindow that sent WM_DESTROY again would recurse until the stack ran out.
    int destroyAgain;
};

inline Recording recording;

inline LRESULT CALLBACK RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (recording.count < 64)
        recording.seen[recording.count++] = SeenMessage{message, wParam};
    switch (message) {
    case WM_CREATE:
        return recording.createResult;
    case WM_DESTROY:
        if (recording.destroyAgain > 0) {
            recording.destroyAgain--;
            EXPECT_TRUE(DestroyWindow(window)) << "destroying the window it is destroying";
        }
        if (recording.quitOnDestroy)
            PostQuitMessage(recording.quitCode);
        return 0;
    case WM_SYSCOMMAND:
        if (wParam == SC_SCREENSAVE && recording.answerScreenSave)
            return 1;
        break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// How often the procedure saw message with wParam.
inline int CountSeen(UINT message, WPARAM wParam)
{
    int count = 0;
    for (int i = 0; i < recording.count; i++)
        count += recording.seen[i].message == message && recording.seen[i].wParam == wParam;
    return count;
}

// Registers the recording class once per test program, as the game registers its own.
inline void RegisterTestClass(void)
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
    windowClass.lpszClassName = TEST_CLASS;
    registered = RegisterClassA(&windowClass) != 0;
    ASSERT_TRUE(registered);
}

// A hidden window of the recording class; 646x505 outside is 640x480 inside with the default metrics.
inline HWND OpenTestWindow(const char *title = "t", DWORD style = GAME_STYLE, int width = 646, int height = 505,
                           int left = 0, int top = 0)
{
    RegisterTestClass();
    return CreateWindowExA(0, TEST_CLASS, title, style, left, top, width, height, nullptr, nullptr, nullptr,
                           nullptr);
}

// Takes every waiting message without dispatching it.
inline void EmptyQueue(void)
{
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    }
}

// A shown and painted test window, with nothing recorded yet; closed again with the queue emptied, the
// pump hook cleared and every key up.
class TestWindow : public ::testing::Test {
protected:
    HWND window = nullptr;

    void SetUp() override
    {
        recording = Recording{};
        window = OpenTestWindow();
        ASSERT_NE(window, nullptr);
        ShowWindow(window, SW_SHOW);
        UpdateWindow(window);
        recording.count = 0;
    }

    void TearDown() override
    {
        DestroyWindow(window);
        EmptyQueue();
        HeadlessSetPumpHook(nullptr);
        HoldKeys({});
        recording = Recording{};
    }
};

#endif
