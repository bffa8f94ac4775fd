// Dropped files where our subset runs: its backends deliver none, so no message is this one.
#include "applib/file_drop.h"

void AcceptDroppedFiles(HWND window)
{
    (void)window;
}

bool DroppedFilesMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    (void)window;
    (void)message;
    (void)wParam;
    (void)lParam;
    return false;
}
