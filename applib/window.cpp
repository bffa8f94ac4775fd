// The main window: single-instance check, class and window creation, placement and the window procedure.
#include <string.h>

#include "applib/fullscreen.h"
#include "applib/names.h"
#include "applib/renderer.h"
#include "applib/window.h"

int32_t active = 1;
int32_t windowFactor = 1;
int32_t requestedFactor = 0;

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

int32_t ReadScaleOption(const char *commandLine, const char **rest)
{
    const char *at = commandLine ? commandLine : "";
    while (*at == ' ' || *at == '\t')
        at++;
    *rest = at;
    const char *value;
    if (strncmp(at, "--scale=", 8) == 0) {
        value = at + 8;
    } else if (strncmp(at, "--scale", 7) == 0 && (at[7] == ' ' || at[7] == '\t' || at[7] == '\0')) {
        value = at + 7;
        while (*value == ' ' || *value == '\t')
            value++;
    } else {
        return 0;
    }
    // One digit, 1 to 8, and nothing after it but what follows the option.
    if (value[0] < '1' || value[0] > '8' || (value[1] != '\0' && value[1] != ' ' && value[1] != '\t'))
        return -1;
    at = value + 1;
    while (*at == ' ' || *at == '\t')
        at++;
    *rest = at;
    return value[0] - '0';
}

// The display's scale as a whole factor, the screen's dpi over 96 rounded down (150 %: 1, 200 %: 2), no more
// than lets the enlarged window fit the screen; a factor --scale asked for is kept as it is.
static int32_t DisplayFactor(void)
{
    if (requestedFactor > 0)
        return requestedFactor;
    HDC screen = GetDC(nullptr);
    int32_t dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
    if (screen)
        ReleaseDC(nullptr, screen);
    int32_t factor = dpi >= 96 ? dpi / 96 : 1;
    if (factor > 8)
        factor = 8;
    while (factor > 1 && (WindowOuterWidth() + 640 * (factor - 1) > GetSystemMetrics(SM_CXSCREEN) ||
                          WindowOuterHeight() + 480 * (factor - 1) > GetSystemMetrics(SM_CYSCREEN)))
        factor--;
    return factor;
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
    windowFactor = DisplayFactor();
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
    return window;
}

LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (FullscreenKeyMessage(window, message, wParam, lParam))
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
