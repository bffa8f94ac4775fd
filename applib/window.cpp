// The main window: single-instance check, class and window creation, placement and the window procedure.
#include "applib/names.h"
#include "applib/renderer.h"
#include "applib/window.h"

int32_t active = 1;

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

    // Centred, then raised by half the caption height rounded up; divisions truncate.
    int32_t outerWidth = WindowOuterWidth();
    int32_t outerHeight = WindowOuterHeight();
    int32_t captionHeight = GetSystemMetrics(SM_CYCAPTION);
    int32_t left = (GetSystemMetrics(SM_CXSCREEN) - outerWidth) / 2;
    int32_t top = (GetSystemMetrics(SM_CYSCREEN) - outerHeight) / 2 - (captionHeight & 1) - captionHeight / 2;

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
    switch (message) {
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    case WM_PAINT:
        PresentBackBuffer(window);
        return 0;
    case WM_ACTIVATEAPP:
        active = wParam == 1 ? 1 : 0;
        return 0;
    case WM_SYSCOMMAND:
        // Answering it ourselves keeps the screen saver from starting.
        if (wParam == SC_SCREENSAVE)
            return 1;
        break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}
