// The backend's event sink (events.h): system events become queued key messages or sent messages; no state.
#include "platform/backend.h"
#include "platform/core/events.h"
#include "platform/core/keyboard.h"
#include "platform/core/queue.h"
#include "platform/core/screensaver.h"
#include "platform/core/window.h"

void CoreKeyEvent(int virtualKey, bool down)
{
    CoreSetAsyncKeyDown(virtualKey, down);
    HWND window = CoreLocalWindow();
    if (window)
        CoreQueueKeyMessage(window, CoreMessageKey(virtualKey), down);
}

void CoreActivateEvent(bool active)
{
    HWND window = CoreLocalWindow();
    if (!window)
        return;
    CoreSendSystemMessage(window, WM_ACTIVATEAPP, active ? 1 : 0, 0);
    // The procedure may have destroyed its window while it handled the activation.
    if (!active || !CoreWindowRecord(window)) {
        BackendSetScreenSaverAllowed(true);
        return;
    }
    CoreAskScreenSaver(window);
}

void CoreCloseEvent(void)
{
    HWND window = CoreLocalWindow();
    if (window)
        CoreSendSystemMessage(window, WM_SYSCOMMAND, SC_CLOSE, 0);
}

void CoreExposeEvent(void)
{
    HWND window = CoreLocalWindow();
    if (window)
        InvalidateRect(window, nullptr, FALSE);
}
