// Floods the X server with fake key events through XTEST, as fast as it takes them, every key let go at the
// end. Used by flood_check on the display it names. Usage: key_flood EVENTS; exit status 1 if it cannot.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <stdio.h>
#include <stdlib.h>

// One round: space held over letters, Shift held over a letter, Return; every press has its release.
static const struct {
    KeySym key;
    bool down;
} ROUND[] = {
    {XK_space, true}, {XK_a, true},      {XK_a, false},      {XK_Shift_L, true}, {XK_b, true},
    {XK_b, false},    {XK_Shift_L, false}, {XK_Return, true}, {XK_Return, false}, {XK_space, false},
};

int main(int argc, char **argv)
{
    long events = argc == 2 ? strtol(argv[1], nullptr, 10) : 0;
    if (events <= 0) {
        fprintf(stderr, "usage: key_flood EVENTS\n");
        return 2;
    }
    Display *display = XOpenDisplay(nullptr);
    int eventBase, errorBase, major, minor;
    if (!display || !XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor)) {
        fprintf(stderr, "key_flood: no X display with XTEST\n");
        return 1;
    }
    const long roundLength = sizeof ROUND / sizeof ROUND[0];
    KeyCode codes[sizeof ROUND / sizeof ROUND[0]];
    for (long i = 0; i < roundLength; i++)
        codes[i] = XKeysymToKeycode(display, ROUND[i].key);
    // Whole rounds, so the flood ends with nothing held.
    long rounds = (events + roundLength - 1) / roundLength;
    for (long r = 0; r < rounds; r++)
        for (long i = 0; i < roundLength; i++)
            XTestFakeKeyEvent(display, codes[i], ROUND[i].down ? True : False, CurrentTime);
    // Every event has reached the server once this returns.
    XSync(display, False);
    XCloseDisplay(display);
    return 0;
}
