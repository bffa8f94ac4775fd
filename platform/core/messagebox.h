// The subset's message boxes, as MessageBoxA and the font code show them.
#ifndef VEKMORA_PLATFORM_CORE_MESSAGEBOX_H
#define VEKMORA_PLATFORM_CORE_MESSAGEBOX_H

// Called by MessageBoxA and by the font code for a box (UTF-8 text): shows the backend's box until the user
// closes it; an ending signal meanwhile ends the game at once. An error box is the program's last word (the
// application shows one only on its way out), so the rendezvous is left before it: a later start starts
// while it is up.
void CoreShowMessageBox(const char *textUtf8, const char *captionUtf8, bool isError);

#endif
