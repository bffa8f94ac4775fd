// The screen-saver latch that screensaver.cpp keeps.
#ifndef VEKMORA_PLATFORM_CORE_SCREENSAVER_H
#define VEKMORA_PLATFORM_CORE_SCREENSAVER_H

#include "platform/win32.h"

// Called by DefWindowProcA when WM_SYSCOMMAND / SC_SCREENSAVE reaches it: the procedure let it through.
void CoreNoteScreenSaveSeen(void);

// Called by the activation event for the active window: sends it SC_SCREENSAVE and holds the screen
// saver off exactly when the procedure answers the command itself.
void CoreAskScreenSaver(HWND window);

#endif
