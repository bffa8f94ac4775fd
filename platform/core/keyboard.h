// The key state that keyboard.cpp keeps for GetKeyState.
#ifndef VEKMORA_PLATFORM_CORE_KEYBOARD_H
#define VEKMORA_PLATFORM_CORE_KEYBOARD_H

// Called by the message queue as it removes a key message: the state GetKeyState then reports.
void CoreSetKeyDown(int virtualKey, bool down);

#endif
