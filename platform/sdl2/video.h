// The SDL2 backend's window (video.cpp): whether SDL's video has started, the fullscreen switch and the
// window's place; and, until they have a header of their own, the pads.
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

// Called by StartVideo (pads.cpp): starts SDL's game controllers; the program runs without them if it fails.
void PadsStart(void);

// Called by the event pump before it reads SDL's events: reads the pads, which queues their arrivals.
void PadsUpdate(void);

// Called by the event pump for SDL's controller events: opens pads as they arrive, closes them as they go.
void PadsDeviceEvent(const SDL_Event *event);

// Called by the event pump after SDL's events are read: the VK_ codes the pads hold, as bits of PAD_KEYS.
unsigned PadsHeldKeys(void);

// The keys a pad can hold, in the order of the bits PadsHeldKeys returns.
extern const int PAD_KEYS[5];

#endif
