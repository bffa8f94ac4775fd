// What SDL does not say about X11: the desktop's Xft.dpi, the screen's dpi, the window manager's fullscreen;
// and floods of key events thinned before SDL handles them.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "platform/core/notice.h"
#include "platform/sdl2/x11.h"

// Whether _NET_WM_STATE held fullscreen when last read, or will once the program's own switch is done: only
// a change is a request. Without the second, the window manager's own request right after the program left
// fullscreen reads as no change, the property showing it before the program reads the leaving.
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

void X11ExpectFullscreen(bool fullscreen)
{
    wmFullscreen = fullscreen;
}

enum {
    // X events waiting beyond this are a flood: no player sends so many between two frames.
    FLOOD_EVENTS = 1024,
    // Key events thrown away in one go at most, so a flood that goes on still lets the frame run.
    FLOOD_DROP_LIMIT = 1 << 17,
};

static Bool IsKeyEvent(Display *display, XEvent *event, XPointer unused)
{
    (void)display;
    (void)unused;
    return event->type == KeyPress || event->type == KeyRelease;
}

// Key events of a flood were thrown away since SDL last read the keyboard's state from the server.
static bool keyboardStale;

// SDL scans every X event waiting for each key release it reads, to tell the keyboard's repeat: with a
// flood waiting that takes seconds. The key events of a flood are thrown away instead.
static void ThinKeyFlood(Display *display)
{
    if (XEventsQueued(display, QueuedAlready) <= FLOOD_EVENTS)
        return;
    XEvent event;
    for (int dropped = 0; dropped < FLOOD_DROP_LIMIT && XCheckIfEvent(display, &event, IsKeyEvent, nullptr);)
        dropped++;
    keyboardStale = true;
}

void X11CatchUpKeyboard(SDL_Window *window)
{
    SDL_SysWMinfo info;
    if (!keyboardStale || !X11Info(window, &info))
        return;
    // Not while the flood goes on: reading the state asks the server, which answers behind the flood.
    Display *display = info.info.x11.display;
    if (XEventsQueued(display, QueuedAfterReading) > FLOOD_EVENTS)
        return;
    keyboardStale = false;
    // SDL reads the server's keyboard state on a keymap event, as when the window gets the focus, and lets
    // go of every key it holds that is up there.
    XEvent keymap;
    memset(&keymap, 0, sizeof keymap);
    keymap.xkeymap.type = KeymapNotify;
    keymap.xkeymap.display = display;
    keymap.xkeymap.window = None;
    XPutBackEvent(display, &keymap);
    SDL_PumpEvents();
}

// SDL calls this for every event it is about to queue. Each X event is also a window-system event, sent
// as SDL reads it and before SDL handles it: looked at here, and queued only when it may be the window
// manager's fullscreen request, or a flood of keys would queue twice its events.
static int WatchWindowSystemEvent(void *unused, SDL_Event *event)
{
    (void)unused;
    if (event->type != SDL_SYSWMEVENT)
        return 1;
    const SDL_SysWMmsg *message = event->syswm.msg;
    if (!message || message->subsystem != SDL_SYSWM_X11)
        return 0;
    ThinKeyFlood(message->msg.x11.event.xany.display);
    return message->msg.x11.event.type == PropertyNotify;
}

void X11WatchEvents(void)
{
    SDL_SetEventFilter(WatchWindowSystemEvent, nullptr);
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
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
