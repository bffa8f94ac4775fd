// The key state that keyboard.cpp keeps for GetKeyState and GetAsyncKeyState.
#ifndef VEKMORA_PLATFORM_CORE_KEYBOARD_H
#define VEKMORA_PLATFORM_CORE_KEYBOARD_H

// Called by the message queue as it removes a key message: the state GetKeyState then reports.
void CoreSetKeyDown(int virtualKey, bool down);

// Called by the key event as the backend reports a key, before any message is queued for it (or none
// is, in a crowded queue): the state GetAsyncKeyState then reports.
void CoreSetAsyncKeyDown(int virtualKey, bool down);

#endif
