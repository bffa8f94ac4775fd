// Replays dropped on the game's window, where the system delivers dropped files to a program.
#ifndef VEKMORA_APPLIB_FILE_DROP_H
#define VEKMORA_APPLIB_FILE_DROP_H

#include "platform/win32.h"

// Called by CreateMainWindow once the window exists: on Windows, files dropped on it come to it.
void AcceptDroppedFiles(HWND window);

// Called by MainWindowProc for every message before its own handling: for WM_DROPFILES each dropped file
// (up to DROPPED_FILES_WATCHED of one drop) is watched by another start of the program, in a window of its
// own, asking nothing; what cannot be watched that start says itself. True when the message was this one.
bool DroppedFilesMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

#endif
