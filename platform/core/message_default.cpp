// DefWindowProcA: what Win32 does with the messages a window procedure leaves to it; no state of its own.
#include "platform/core/client_area.h"
#include "platform/core/screensaver.h"

LRESULT WINAPI DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    (void)lParam;
    switch (message) {
    case WM_CLOSE:
        DestroyWindow(window);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        BeginPaint(window, &paint);
        EndPaint(window, &paint);
        return 0;
    }
    case WM_ERASEBKGND:
        return CoreEraseClientArea(window) ? 1 : 0;
    case WM_SYSCOMMAND:
        // The low four bits of a system command are the system's own.
        switch (wParam & 0xFFF0) {
        case SC_CLOSE:
            SendMessageA(window, WM_CLOSE, 0, 0);
            break;
        case SC_MINIMIZE:
            ShowWindow(window, SW_MINIMIZE);
            break;
        case SC_RESTORE:
            ShowWindow(window, SW_RESTORE);
            break;
        case SC_SCREENSAVE:
            CoreNoteScreenSaveSeen();
            break;
        }
        return 0;
    }
    return 0;
}
