// The SDL2 backend's window (video.cpp): whether SDL's video has started, the fullscreen switch and the
// window's place.
#ifndef VEKMORA_PLATFORM_SDL2_VIDEO_H
#define VEKMORA_PLATFORM_SDL2_VIDEO_H

#include <SDL.h>
#include <stdint.h>

// Called by the event pump: whether SDL's video has started (no events exist before).
bool VideoStarted(void);

// Called by the event pump for F11 and Alt+Enter: borderless fullscreen on the window's display, or back.
void VideoToggleFullscreen(void);

// Called by the event pump when the window manager asks for fullscreen or ends it: the same switch.
void VideoSetFullscreen(bool fullscreen);

// Called by the first show and then by the event pump after it has read SDL's events: once the window
// manager's frame is known, moves the window so that its client area lies where it was asked to, the frame
// kept on the desktop.
void VideoPlaceWindow(void);

// Called by the event pump: the open window, or null.
SDL_Window *VideoWindow(void);

#endif
