// The key state that keyboard.cpp keeps for GetKeyState and GetAsyncKeyState.
#ifndef VEKMORA_PLATFORM_CORE_KEYBOARD_H
#define VEKMORA_PLATFORM_CORE_KEYBOARD_H

// Called by the message queue as it removes a key message: the state GetKeyState then reports.
void CoreSetKeyDown(int virtualKey, bool down);

// Called by the key event as the backend reports a key, before any message is queued for it (or none
// is, in a crowded queue): the state GetAsyncKeyState then reports. A key of one side (VK_LSHIFT) holds
// the generic key (VK_SHIFT) too while either side is down.
void CoreSetAsyncKeyDown(int virtualKey, bool down);

// Called by the key event: the virtual key a key message names for a key the backend reports, the
// generic key for one of one side (VK_SHIFT for VK_LSHIFT and VK_RSHIFT), as Windows' messages have it.
int CoreMessageKey(int virtualKey);

#endif
