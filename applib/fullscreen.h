// The main window's fullscreen switch, where the system leaves it to the program.
#ifndef VEKMORA_APPLIB_FULLSCREEN_H
#define VEKMORA_APPLIB_FULLSCREEN_H

#include "platform/win32.h"

// Called by MainWindowProc for every message before its own handling: F11 and Alt+Enter spread the window
// over its monitor without caption or border and give it back its place, Esc leaves fullscreen. True when
// the message was theirs: the procedure answers it with 0 and nothing else sees it.
bool FullscreenKeyMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

#endif
