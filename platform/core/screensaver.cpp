// Owns the screen-saver latch: whether SC_SCREENSAVE, sent on activation, reached DefWindowProcA.
#include "platform/backend.h"
#include "platform/core/queue.h"
#include "platform/core/screensaver.h"

// Set by DefWindowProcA while the command is being sent: the program let the screen saver run.
static bool screenSaveSeen;

void CoreNoteScreenSaveSeen(void)
{
    screenSaveSeen = true;
}

void CoreAskScreenSaver(HWND window)
{
    // SC_SCREENSAVE goes to the active application only: the screen saver is held off while the
    // procedure answers it itself instead of leaving it to DefWindowProcA.
    screenSaveSeen = false;
    CoreSendSystemMessage(window, WM_SYSCOMMAND, SC_SCREENSAVE, 0);
    BackendSetScreenSaverAllowed(screenSaveSeen);
}
