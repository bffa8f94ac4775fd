// The main window: single-instance check, class and window creation, placement and the window procedure.
#include <stdio.h>

#include "applib/file_drop.h"
#include "applib/fullscreen.h"
#include "applib/names.h"
#include "applib/renderer.h"
#include "applib/say.h"
#include "applib/watch_controls.h"
#include "applib/window.h"
#include "base/program_options.h"

int32_t active = 1;
int32_t windowFactor = 1;

// Frames run while the application has the focus and the player has not paused with P or Pause.
static bool focused = true;
static bool pausedByKey = false;

// Bit 30 of a key message's lParam: the key was already down, so the message is a repeat.
static const LPARAM KEY_REPEAT_BIT = 0x40000000;

// "This program's operating environment is Windows NT based", as code page 932 bytes.
static const char REGISTRATION_FAILED_TEXT[] =
    "\x82\xB1\x82\xCC\x83v\x83\x8D\x83O\x83\x89\x83\x80\x82\xCC\x93\xAE\x8D\xEC\x8A\xC2\x8B\xAB\x82\xCD\x81"
    "AWindows NT\x83x\x81[\x83X\x82\xC5\x82\xB7";

bool ActivateExistingInstance(void)
{
    HWND running = FindWindowA(WINDOW_CLASS, WINDOW_TITLE);
    if (!running)
        return false;
    if (IsIconic(running))
        ShowWindow(running, SW_RESTORE);
    SetForegroundWindow(running);
    return true;
}

int32_t WindowOuterWidth(void)
{
    return 640 + 2 * GetSystemMetrics(SM_CXDLGFRAME);
}

int32_t WindowOuterHeight(void)
{
    return 480 + 2 * GetSystemMetrics(SM_CYDLGFRAME) + GetSystemMetrics(SM_CYCAPTION);
}

// The largest factor up to factor (1 at least) at which the enlarged window fits the screen.
static int32_t FittingFactor(int32_t factor)
{
    while (factor > 1 && (WindowOuterWidth() + 640 * (factor - 1) > GetSystemMetrics(SM_CXSCREEN) ||
                          WindowOuterHeight() + 480 * (factor - 1) > GetSystemMetrics(SM_CYSCREEN)))
        factor--;
    return factor;
}

// The display's scale as a whole factor, the screen's dpi over 96 rounded down (150 %: 1, 200 %: 2), or the
// factor --scale asked for; no more than lets the enlarged window fit the screen (*tooLarge is then the
// factor asked for, else 0). A program the system enlarges (unaware of the scale: where our subset runs,
// its backend enlarges the window) keeps to 1.
static int32_t DisplayFactor(int32_t *tooLarge)
{
    *tooLarge = 0;
    if (!IsProcessDPIAware())
        return 1;
    if (programOptions.scale > 0) {
        int32_t fitting = FittingFactor(programOptions.scale);
        if (fitting < programOptions.scale)
            *tooLarge = programOptions.scale;
        return fitting;
    }
    HDC screen = GetDC(nullptr);
    int32_t dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
    if (screen)
        ReleaseDC(nullptr, screen);
    int32_t factor = dpi >= 96 ? dpi / 96 : 1;
    if (factor > OPTION_SCALE_MAX)
        factor = OPTION_SCALE_MAX;
    return FittingFactor(factor);
}

// Said once the window shows: the scale asked for was made smaller to fit the screen.
static void SayScaleFitted(HWND window, int32_t asked)
{
    char text[192];
    snprintf(text, sizeof text,
             "at scale %d the game's %dx%d pixels do not fit the %dx%d screen: the window is at scale %d, which fits",
             (int)asked, 640 * (int)asked, 480 * (int)asked, GetSystemMetrics(SM_CXSCREEN),
             GetSystemMetrics(SM_CYSCREEN), (int)windowFactor);
    SayNotice(window, text);
}

HWND CreateMainWindow(HINSTANCE instance, int showCommand)
{
    WNDCLASSA windowClass;
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = MainWindowProc;
    windowClass.cbClsExtra = 0;
    windowClass.cbWndExtra = 0;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconA(nullptr, IDI_APPLICATION);
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.hbrBackground = (HBRUSH)GetStockObject(WHITE_BRUSH);
    windowClass.lpszMenuName = nullptr;
    windowClass.lpszClassName = WINDOW_CLASS;
    if (!RegisterClassA(&windowClass)) {
        MessageBoxA(nullptr, REGISTRATION_FAILED_TEXT, ERROR_CAPTION, MB_ICONERROR);
        return nullptr;
    }

    // Centred, then raised by half the caption height rounded up; divisions truncate. On a scaled display
    // the client area holds every frame pixel as a block of windowFactor x windowFactor.
    int32_t tooLarge;
    windowFactor = DisplayFactor(&tooLarge);
    int32_t outerWidth = WindowOuterWidth() + 640 * (windowFactor - 1);
    int32_t outerHeight = WindowOuterHeight() + 480 * (windowFactor - 1);
    int32_t captionHeight = GetSystemMetrics(SM_CYCAPTION);
    int32_t left = (GetSystemMetrics(SM_CXSCREEN) - outerWidth) / 2;
    int32_t top = (GetSystemMetrics(SM_CYSCREEN) - outerHeight) / 2 - (captionHeight & 1) - captionHeight / 2;
    // A window enlarged past the screen keeps its caption on the screen's top, centred across as far as it goes.
    if (windowFactor > 1 && top < 0)
        top = 0;

    // No sizing border and no maximise box: the client area stays 640x480.
    HWND window = CreateWindowExA(0, WINDOW_CLASS, WINDOW_TITLE, WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, left,
                                  top, outerWidth, outerHeight, nullptr, nullptr, instance, nullptr);
    if (!window)
        return nullptr;

    // Key presses go to the game, not to the input method.
    WINNLSEnableIME(window, FALSE);
    SetFocus(window);
    ShowWindow(window, showCommand);
    // Delivers the first paint, before the renderer exists.
    UpdateWindow(window);
    // A replay dropped on the window is watched in another.
    AcceptDroppedFiles(window);
    if (tooLarge)
        SayScaleFitted(window, tooLarge);
    return window;
}

LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (FullscreenKeyMessage(window, message, wParam, lParam) || DroppedFilesMessage(window, message, wParam, lParam) ||
        WatchKeyMessage(window, message, wParam, lParam))
        return 0;
    switch (message) {
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    case WM_PAINT:
        PresentBackBuffer(window);
        return 0;
    case WM_ERASEBKGND:
        // The system erases only what the screen lost; the class's brush still paints it.
        PresentPictureLost();
        break;
    case WM_ACTIVATEAPP:
        focused = wParam == 1;
        active = focused && !pausedByKey ? 1 : 0;
        return 0;
    case WM_KEYDOWN:
        // P and Pause pause and resume as the focus does; held down, they toggle once.
        if (wParam != 'P' && wParam != VK_PAUSE)
            break;
        if (!(lParam & KEY_REPEAT_BIT))
            pausedByKey = !pausedByKey;
        active = focused && !pausedByKey ? 1 : 0;
        return 0;
    case WM_SYSCOMMAND:
        // Answering it ourselves keeps the screen saver from starting.
        if (wParam == SC_SCREENSAVE)
            return 1;
        break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}
