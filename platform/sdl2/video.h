// What the SDL2 backend's files share: the window, its presentation and the fullscreen switch.
#ifndef VEKMORA_PLATFORM_SDL2_VIDEO_H
#define VEKMORA_PLATFORM_SDL2_VIDEO_H

#include <SDL.h>
#include <SDL_syswm.h>
#include <stdint.h>

// Called by the event pump: whether SDL's video has started (no events exist before).
bool VideoStarted(void);

// Called by BackendOpenWindow (scale.cpp): the whole factor the desktop's scale setting asks for, never more
// than lets a window of that client size, enlarged, fit the usable desktop. window is open and hidden.
int DesktopScale(SDL_Window *window, int clientWidth, int clientHeight);

// Called by BackendOpenWindow (scale.cpp) for a factor the player asked for, which is kept: says once on
// standard error when the client area at that factor does not fit the usable desktop.
void WarnWhenScaleDoesNotFit(SDL_Window *window, int clientWidth, int clientHeight, int factor);

// Called by DesktopScale (x11.cpp): Xft.dpi from the X server's resources, which desktops set for their
// scale; 0 where there is none, or the window is not on X11.
float X11ResourceDpi(SDL_Window *window);

// Called by DesktopScale when SDL knows no dpi (x11.cpp): the X screen's, from its size in millimetres.
float X11ScreenDpi(SDL_Window *window);

// Called by StartVideo (x11.cpp): a lost connection to the X server is said as every other message is.
void X11SayDisplayLoss(void);

// Called by InputStart (x11.cpp): X events are watched as SDL reads them: floods of keys, whose key events
// are thrown away; of the window-system events only property changes are queued, which bring the window
// manager's fullscreen requests.
void X11WatchEvents(void);

// Called by the event pump for a window-system event (x11.cpp): 1 when the window manager has just put
// the window in fullscreen, 0 when it has just taken it out, -1 for anything else.
int X11FullscreenChange(SDL_Window *window, const SDL_SysWMmsg *message);

// Called by the event pump after SDL has read the X connection (x11.cpp): once a flood whose key events
// were thrown away is over, SDL reads the keyboard's state afresh from the server.
void X11CatchUpKeyboard(void);

// Called by StartVideo (input.cpp): SDL queues only the kinds of event the pump reads, and the window
// manager's fullscreen requests are watched.
void InputStart(void);

// Called by BackendOpenWindow and BackendCloseWindow (present.cpp): the window whose surface shows the
// client area of clientWidth x clientHeight pixels, or null when it closes. Opening is false when the
// pixels GDI draws on cannot be had.
bool PresentWindowOpened(SDL_Window *window, int clientWidth, int clientHeight);
void PresentWindowClosed(void);

// Called by the event pump when the window's size changed: the surface and the frame's place on it are new.
void PresentSurfaceChanged(void);

// Called by the event pump when the screen lost some of the window's picture: the next present shows it all.
void PresentSurfaceExposed(void);

// Called by the event pump for F11 and Alt+Enter: borderless fullscreen on the window's display, or back.
void VideoToggleFullscreen(void);

// Called by the event pump when the window manager asks for fullscreen or ends it: the same switch.
void VideoSetFullscreen(bool fullscreen);

// Called by the first show and then by the event pump: once the window manager's frame is known, moves the
// window so that its client area lies where it was asked to, the frame kept on the desktop.
void VideoPlaceWindow(void);

// Called by the event pump: the open window, or null.
SDL_Window *VideoWindow(void);

#endif
