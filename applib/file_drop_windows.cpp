// Replays dropped on the game's window on Windows: each watched by the program started again with its
// name, a watch being no second game (WinMain lets it open beside the running one).
#include "applib/file_drop.h"

#include <stdio.h>

#include "applib/say.h"

enum {
    // A drop of a whole folder's files opens no more windows than this.
    DROPPED_FILES_WATCHED = 8,
};

void AcceptDroppedFiles(HWND window)
{
    DragAcceptFiles(window, TRUE);
}

// Starts this program again on path: "PROGRAM" --replay "PATH" (a path holds no quote on Windows).
static void WatchInNewWindow(HWND window, const char *path)
{
    char program[MAX_PATH];
    DWORD length = GetModuleFileNameA(nullptr, program, sizeof program);
    static char commandLine[3 * MAX_PATH];
    if (length == 0 || length >= sizeof program ||
        snprintf(commandLine, sizeof commandLine, "\"%s\" --replay \"%s\"", program, path) >= (int)sizeof commandLine)
        return;
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started;
    if (!CreateProcessA(program, commandLine, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &started)) {
        char text[2 * MAX_PATH];
        snprintf(text, sizeof text, "cannot open a window to watch %s (error %lu)", path,
                 (unsigned long)GetLastError());
        SayNotice(window, text);
        return;
    }
    CloseHandle(started.hThread);
    CloseHandle(started.hProcess);
}

bool DroppedFilesMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    (void)lParam;
    if (message != WM_DROPFILES)
        return false;
    HDROP drop = (HDROP)wParam;
    UINT count = DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count && i < DROPPED_FILES_WATCHED; i++) {
        char path[MAX_PATH];
        UINT length = DragQueryFileA(drop, i, path, sizeof path);
        if (length > 0 && length < sizeof path)
            WatchInNewWindow(window, path);
    }
    DragFinish(drop);
    return true;
}
