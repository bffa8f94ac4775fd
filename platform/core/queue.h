// What the event sink needs of the message queue that queue.cpp keeps.
#ifndef VEKMORA_PLATFORM_CORE_QUEUE_H
#define VEKMORA_PLATFORM_CORE_QUEUE_H

#include "platform/win32.h"

// Called by the key event: queues WM_KEYDOWN or WM_KEYUP for the window; a key outside 1..255 is ignored.
void CoreQueueKeyMessage(HWND window, int virtualKey, bool down);

// Called by the system events: sends the message to the window procedure now, and lets a waiting
// WaitMessage return, as the procedure has seen something.
LRESULT CoreSendSystemMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

#endif
