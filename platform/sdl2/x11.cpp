// What SDL does not say about X11: the desktop's Xft.dpi, the screen's dpi, the window manager's fullscreen.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <stdlib.h>
#include <string.h>

#include "platform/core/notice.h"
#include "platform/sdl2/video.h"

// Whether _NET_WM_STATE held fullscreen when last read: only a change is a request.
static bool wmFullscreen;

static bool X11Info(SDL_Window *window, SDL_SysWMinfo *info)
{
    SDL_VERSION(&info->version);
    return window && SDL_GetWindowWMInfo(window, info) && info->subsystem == SDL_SYSWM_X11;
}

float X11ResourceDpi(SDL_Window *window)
{
    SDL_SysWMinfo info;
    if (!X11Info(window, &info))
        return 0;
    static const char NAME[] = "Xft.dpi:";
    const char *line = XResourceManagerString(info.info.x11.display);
    while (line && *line) {
        if (strncmp(line, NAME, sizeof NAME - 1) == 0)
            return strtof(line + sizeof NAME - 1, nullptr);
        line = strchr(line, '\n');
        if (line)
            line++;
    }
    return 0;
}

float X11ScreenDpi(SDL_Window *window)
{
    SDL_SysWMinfo info;
    if (!X11Info(window, &info))
        return 0;
    Display *display = info.info.x11.display;
    int screen = DefaultScreen(display);
    int millimetres = DisplayWidthMM(display, screen);
    return millimetres > 0 ? DisplayWidth(display, screen) * 25.4f / millimetres : 0;
}

static bool HasFullscreenState(Display *display, Window window, Atom state)
{
    Atom fullscreen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", True);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char *data = nullptr;
    bool found = false;
    if (fullscreen != None &&
        XGetWindowProperty(display, window, state, 0, 64, False, XA_ATOM, &type, &format, &count, &remaining,
                           &data) == Success &&
        type == XA_ATOM && format == 32) {
        const Atom *atoms = (const Atom *)data;
        for (unsigned long i = 0; i < count; i++)
            found = found || atoms[i] == fullscreen;
    }
    if (data)
        XFree(data);
    return found;
}

int X11FullscreenChange(SDL_Window *window, const SDL_SysWMmsg *message)
{
    SDL_SysWMinfo info;
    if (!message || message->subsystem != SDL_SYSWM_X11 || !X11Info(window, &info))
        return -1;
    const XEvent &event = message->msg.x11.event;
    if (event.type != PropertyNotify || event.xproperty.window != info.info.x11.window)
        return -1;
    Display *display = info.info.x11.display;
    Atom state = XInternAtom(display, "_NET_WM_STATE", True);
    if (state == None || event.xproperty.atom != state)
        return -1;
    bool fullscreen = HasFullscreenState(display, info.info.x11.window, state);
    if (fullscreen == wmFullscreen)
        return -1;
    wmFullscreen = fullscreen;
    return fullscreen ? 1 : 0;
}

// Xlib's own words when the server goes away lack the program's name. Once this returns Xlib ends the
// process with status 1, as for any failure of the system.
static int OnDisplayLost(Display *display)
{
    CoreNotice("lost the X display %s: its connection has closed", DisplayString(display));
    return 0;
}

void X11SayDisplayLoss(void)
{
    XSetIOErrorHandler(OnDisplayLost);
}
