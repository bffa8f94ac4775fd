// The SDL2 window's scale (scale.cpp): the desktop's factor, and whether one the player asked for fits.
#ifndef VEKMORA_PLATFORM_SDL2_SCALE_H
#define VEKMORA_PLATFORM_SDL2_SCALE_H

#include <SDL.h>

// Called by BackendOpenWindow: the whole factor the desktop's scale setting asks for, never more than lets a
// window of that client size, enlarged, fit the usable desktop. window is open and hidden.
int DesktopScale(SDL_Window *window, int clientWidth, int clientHeight);

// Called by BackendOpenWindow for a factor the player asked for, which is kept: says once on standard error
// when the client area at that factor does not fit the usable desktop.
void WarnWhenScaleDoesNotFit(SDL_Window *window, int clientWidth, int clientHeight, int factor);

#endif
