// What SDL does not say about X11 (x11.cpp): the desktop's dpi, the window manager's fullscreen, floods of
// key events and the loss of the display. Each routine takes the window it is about; none calls back.
#ifndef VEKMORA_PLATFORM_SDL2_X11_H
#define VEKMORA_PLATFORM_SDL2_X11_H

#include <SDL.h>
#include <SDL_syswm.h>

// Called by DesktopScale: Xft.dpi from the X server's resources, which desktops set for their scale; 0 where
// there is none, or the window is not on X11.
float X11ResourceDpi(SDL_Window *window);

// Called by DesktopScale when SDL knows no dpi: the X screen's, from its size in millimetres.
float X11ScreenDpi(SDL_Window *window);

// Called once SDL's video has started: a lost connection to the X server is said as every other message is.
void X11SayDisplayLoss(void);

// Called by the event pump before it first reads SDL's events: X events are watched as SDL reads them:
// floods of keys, whose key events are thrown away; of the window-system events only property changes are
// queued, which bring the window manager's fullscreen requests.
void X11WatchEvents(void);

// Called by the event pump for a window-system event: 1 when the window manager has just put window in
// fullscreen, 0 when it has just taken it out, -1 for anything else.
int X11FullscreenChange(SDL_Window *window, const SDL_SysWMmsg *message);

// Called by the fullscreen switch as it asks SDL for fullscreen or a window: the state the window manager
// is about to hold, so that a request of its own that follows at once is still seen as a change.
void X11ExpectFullscreen(bool fullscreen);

// Called by the event pump after SDL has read the X connection: once a flood whose key events were thrown
// away is over, SDL reads the keyboard's state afresh from the server. window is the open window, or null.
void X11CatchUpKeyboard(SDL_Window *window);

#endif
