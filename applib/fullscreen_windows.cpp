// Fullscreen on Windows: the main window without caption or border over its whole monitor, and back where
// it was. The present fills the larger client area (renderer.cpp).
#include "applib/fullscreen.h"

// Bits of a key message's lParam: Alt was held; the key was already down, so the message is a repeat.
static const LPARAM KEY_ALT_BIT = 0x20000000;
static const LPARAM KEY_REPEAT_BIT = 0x40000000;
// The styles that make the caption and the frame.
static const DWORD FRAME_STYLES = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;

struct FullscreenState {
    bool on;
    // The style and outer rectangle the window had before, given back when fullscreen ends.
    DWORD windowedStyle;
    RECT windowedPlace;
};

static FullscreenState fullscreen;

static void EnterFullscreen(HWND window)
{
    MONITORINFO monitor;
    monitor.cbSize = sizeof monitor;
    if (!GetWindowRect(window, &fullscreen.windowedPlace) ||
        !GetMonitorInfoA(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor))
        return;
    fullscreen.windowedStyle = (DWORD)GetWindowLongA(window, GWL_STYLE);
    SetWindowLongA(window, GWL_STYLE, (LONG)((fullscreen.windowedStyle & ~FRAME_STYLES) | WS_POPUP));
    const RECT &area = monitor.rcMonitor;
    SetWindowPos(window, HWND_TOP, area.left, area.top, area.right - area.left, area.bottom - area.top,
                 SWP_FRAMECHANGED | SWP_NOOWNERZORDER);
    fullscreen.on = true;
}

static void LeaveFullscreen(HWND window)
{
    SetWindowLongA(window, GWL_STYLE, (LONG)fullscreen.windowedStyle);
    const RECT &place = fullscreen.windowedPlace;
    SetWindowPos(window, nullptr, place.left, place.top, place.right - place.left, place.bottom - place.top,
                 SWP_FRAMECHANGED | SWP_NOZORDER | SWP_NOOWNERZORDER);
    fullscreen.on = false;
}

bool FullscreenKeyMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    bool toggle;
    switch (message) {
    case WM_KEYDOWN:
        toggle = wParam == VK_F11;
        if (!toggle && !(wParam == VK_ESCAPE && fullscreen.on))
            return false;
        break;
    case WM_SYSKEYDOWN:
        toggle = wParam == VK_RETURN && (lParam & KEY_ALT_BIT);
        if (!toggle)
            return false;
        break;
    case WM_SYSCHAR:
        // Alt+Enter's character: DefWindowProcA would look for a menu item for it and beep.
        return wParam == '\r' && (lParam & KEY_ALT_BIT);
    default:
        return false;
    }
    // Held down, the key switches once.
    if (lParam & KEY_REPEAT_BIT)
        return true;
    if (fullscreen.on)
        LeaveFullscreen(window);
    else if (toggle)
        EnterFullscreen(window);
    return true;
}
