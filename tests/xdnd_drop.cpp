// Drops files on an X window the way a file manager does (the XDND protocol), so a check can drop a replay
// on the game's window: the Windows program under Wine gets it as WM_DROPFILES.
// Usage: xdnd_drop WINDOW FILE...   (WINDOW as xdotool prints it; FILE absolute). Exit status 0 once the
// window has taken the drop and said it is finished, 1 when it refused it or said nothing in time.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/select.h>
#include <time.h>

#include <string>

namespace {

// How long the window has to answer each step.
const int ANSWER_SECONDS = 10;
// The protocol's version this source speaks.
const long XDND_VERSION = 5;

struct Atoms {
    Atom aware, enter, position, status, drop, finished, leave, selection, copy, uriList, targets;
};

Display *display;
Window source;
Atoms atoms;
std::string uriList;

// A path as a file: URI, every byte but the unreserved ones and "/" written as %HH.
std::string FileUri(const char *path)
{
    std::string uri = "file://";
    for (const unsigned char *c = (const unsigned char *)path; *c; c++) {
        if ((*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9') || strchr("/-._~", *c)) {
            uri += (char)*c;
        } else {
            char escaped[4];
            snprintf(escaped, sizeof escaped, "%%%02X", *c);
            uri += escaped;
        }
    }
    return uri;
}

void SendMessage(Window target, Atom type, long a, long b, long c, long d)
{
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = target;
    event.xclient.message_type = type;
    event.xclient.format = 32;
    event.xclient.data.l[0] = (long)source;
    event.xclient.data.l[1] = a;
    event.xclient.data.l[2] = b;
    event.xclient.data.l[3] = c;
    event.xclient.data.l[4] = d;
    XSendEvent(display, target, False, NoEventMask, &event);
    XFlush(display);
}

// The window asks for what is dropped: the list of URIs, or which forms there are.
void Answer(const XSelectionRequestEvent &request)
{
    XEvent reply = {};
    reply.xselection.type = SelectionNotify;
    reply.xselection.requestor = request.requestor;
    reply.xselection.selection = request.selection;
    reply.xselection.target = request.target;
    reply.xselection.time = request.time;
    reply.xselection.property = None;
    Atom property = request.property != None ? request.property : request.target;
    if (request.target == atoms.uriList) {
        XChangeProperty(display, request.requestor, property, atoms.uriList, 8, PropModeReplace,
                        (const unsigned char *)uriList.data(), (int)uriList.size());
        reply.xselection.property = property;
    } else if (request.target == atoms.targets) {
        Atom offered[] = {atoms.targets, atoms.uriList};
        XChangeProperty(display, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                        (const unsigned char *)offered, 2);
        reply.xselection.property = property;
    }
    XSendEvent(display, request.requestor, False, NoEventMask, &reply);
    XFlush(display);
}

// Answers the window's requests until it sends a message of type (into *message); false when none comes.
bool AwaitMessage(Atom type, XClientMessageEvent *message)
{
    time_t deadline = time(nullptr) + ANSWER_SECONDS;
    while (time(nullptr) < deadline) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == SelectionRequest)
                Answer(event.xselectionrequest);
            else if (event.type == ClientMessage && event.xclient.message_type == type) {
                *message = event.xclient;
                return true;
            }
        }
        int connection = ConnectionNumber(display);
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(connection, &readable);
        struct timeval wait = {0, 100000};
        select(connection + 1, &readable, nullptr, nullptr, &wait);
    }
    return false;
}

}

int main(int argc, char **argv)
{
    if (argc < 3) {
        fprintf(stderr, "usage: xdnd_drop WINDOW FILE...\n");
        return 2;
    }
    display = XOpenDisplay(nullptr);
    if (!display) {
        fprintf(stderr, "xdnd_drop: no display\n");
        return 1;
    }
    Window target = (Window)strtoul(argv[1], nullptr, 0);
    for (int i = 2; i < argc; i++)
        uriList += FileUri(argv[i]) + "\r\n";
    atoms = {XInternAtom(display, "XdndAware", False),     XInternAtom(display, "XdndEnter", False),
             XInternAtom(display, "XdndPosition", False),  XInternAtom(display, "XdndStatus", False),
             XInternAtom(display, "XdndDrop", False),      XInternAtom(display, "XdndFinished", False),
             XInternAtom(display, "XdndLeave", False),     XInternAtom(display, "XdndSelection", False),
             XInternAtom(display, "XdndActionCopy", False), XInternAtom(display, "text/uri-list", False),
             XInternAtom(display, "TARGETS", False)};

    // The window must say it takes drops, and in which version.
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char *value = nullptr;
    if (XGetWindowProperty(display, target, atoms.aware, 0, 1, False, XA_ATOM, &type, &format, &count, &after,
                           &value) != Success || count != 1) {
        fprintf(stderr, "xdnd_drop: window 0x%lx takes no drops (no XdndAware)\n", (unsigned long)target);
        return 1;
    }
    long version = *(Atom *)value < (Atom)XDND_VERSION ? (long)*(Atom *)value : XDND_VERSION;
    XFree(value);

    source = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    XSetSelectionOwner(display, atoms.selection, source, CurrentTime);

    // Over the middle of the window, in the root window's coordinates.
    XWindowAttributes attributes;
    XGetWindowAttributes(display, target, &attributes);
    int x, y;
    Window child;
    XTranslateCoordinates(display, target, DefaultRootWindow(display), attributes.width / 2, attributes.height / 2,
                          &x, &y, &child);

    SendMessage(target, atoms.enter, version << 24, (long)atoms.uriList, None, None);
    SendMessage(target, atoms.position, 0, ((long)x << 16) | (y & 0xFFFF), CurrentTime, (long)atoms.copy);
    XClientMessageEvent status;
    if (!AwaitMessage(atoms.status, &status)) {
        fprintf(stderr, "xdnd_drop: the window did not answer the drag\n");
        return 1;
    }
    if (!(status.data.l[1] & 1)) {
        SendMessage(target, atoms.leave, 0, 0, 0, 0);
        fprintf(stderr, "xdnd_drop: the window refuses the drop\n");
        return 1;
    }
    SendMessage(target, atoms.drop, 0, CurrentTime, 0, 0);
    XClientMessageEvent finished;
    if (!AwaitMessage(atoms.finished, &finished)) {
        fprintf(stderr, "xdnd_drop: the window did not finish the drop\n");
        return 1;
    }
    XCloseDisplay(display);
    return 0;
}
