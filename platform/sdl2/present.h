// The SDL2 backend's presentation (present.cpp): the window whose surface shows the client pixels, and what
// the event pump tells it of that surface.
#ifndef VEKMORA_PLATFORM_SDL2_PRESENT_H
#define VEKMORA_PLATFORM_SDL2_PRESENT_H

#include <SDL.h>

// Called by BackendOpenWindow and BackendCloseWindow: the window whose surface shows the client area of
// clientWidth x clientHeight pixels, or null when it closes. Opening is false when the pixels GDI draws on
// cannot be had.
bool PresentWindowOpened(SDL_Window *window, int clientWidth, int clientHeight);
void PresentWindowClosed(void);

// Called by the event pump when the window's size changed: the surface and the frame's place on it are new.
void PresentSurfaceChanged(void);

// Called by the event pump when the screen lost some of the window's picture: the next present shows it all.
void PresentSurfaceExposed(void);

#endif
