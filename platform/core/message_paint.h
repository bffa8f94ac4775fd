// What the queue needs of the paint state that message_paint.cpp alone keeps.
#ifndef VEKMORA_PLATFORM_CORE_MESSAGE_PAINT_H
#define VEKMORA_PLATFORM_CORE_MESSAGE_PAINT_H

#include "platform/win32.h"

// Called by PeekMessageA and WaitMessage: true while part of a local window waits for WM_PAINT.
bool CorePaintWaiting(HWND window);

#endif
