// Fullscreen where our Win32 subset runs: its backend owns it. F11, Alt+Enter and Esc in fullscreen never
// reach the window procedure, and the client area stays 640x480 however large the picture.
#include "applib/fullscreen.h"

bool FullscreenKeyMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    (void)window;
    (void)message;
    (void)wParam;
    (void)lParam;
    return false;
}
