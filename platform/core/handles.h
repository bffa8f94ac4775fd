// Kernel handles of more than one kind: CloseHandle asks each owner in turn.
#ifndef VEKMORA_PLATFORM_CORE_HANDLES_H
#define VEKMORA_PLATFORM_CORE_HANDLES_H

#include "platform/win32.h"

// Called by CloseHandle: true when handle was an open timer, now closed; false for any other handle.
bool CoreCloseTimer(HANDLE handle);

#endif
