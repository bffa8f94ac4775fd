// Key-to-picture latency seen from outside the game: arrow presses through XTEST at random moments, and for
// each the time until the first XDAMAGE on the game's window after which its picture shows the ship moved.
// Used by scripts/bench-latency.sh and tests/e2e/key_latency.sh, on a display where the game's window (a
// 640x480 client area, the Linux program or the Windows one under Wine) is active with the ship at its start.
// Usage: key_latency [--presses N] [--seed S] [--log FILE] WINDOW
//   prints one line of figures; --log writes a line per press: latency, presents after the press, phase.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <X11/keysym.h>
#include <algorithm>
#include <math.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <vector>

enum {
    CLIENT_WIDTH = 640,
    CLIENT_HEIGHT = 480,
    // The ship's sprite: 48 by 16 pixels, from (40, 240) at the start; it moves between rows 50 and 460.
    SHIP_X = 40,
    SHIP_START_Y = 240,
    SHIP_WIDTH = 48,
    SHIP_HEIGHT = 16,
    SHIP_MIN_Y = 50,
    SHIP_MAX_Y = 460,
    // Rows either side of where the ship was that are searched for it: a few frames' steps of 4.
    SEARCH_ROWS = 24,
};

// A frame at 60 a second: presses fall at a random moment within two of them.
static const double FRAME_MS = 1000.0 / 60.0;
// A press unseen for this long is a miss.
static const double PRESS_TIMEOUT_MS = 1000;
// After a release the ship stops within a few frames; then it is found again.
static const double SETTLE_MS = 120;
// Damage closer than this to the one before belongs to the same present.
static const double PRESENT_GAP_MS = 4;

struct Observer {
    Display *display;
    Window window;
    int damageEvent;
    Damage damage;
    // When the last damage event was read, 0 before any.
    double lastDamageMs;
    // The sprite's black pixels, as offsets in its 48x16 cell.
    std::vector<int> ink;
};

static Observer observer;

static double NowMs(void)
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (double)now.tv_sec * 1000.0 + (double)now.tv_nsec / 1e6;
}

static void SleepMs(double milliseconds)
{
    if (milliseconds <= 0)
        return;
    struct timespec wait = {(time_t)(milliseconds / 1000.0), (long)(fmod(milliseconds, 1000.0) * 1e6)};
    nanosleep(&wait, nullptr);
}

// The window's rows top to top + count (clamped to the client area) of the ship's columns; null when the
// server cannot give them.
static XImage *ShipColumns(int top, int count)
{
    top = std::max(0, top);
    count = std::min(count, CLIENT_HEIGHT - top);
    return XGetImage(observer.display, observer.window, SHIP_X, top, SHIP_WIDTH, (unsigned)count, AllPlanes,
                     ZPixmap);
}

static bool Black(XImage *image, int x, int y)
{
    return (XGetPixel(image, x, y) & 0xFFFFFF) == 0;
}

// Whether every ink pixel of the sprite is black with the sprite's top at row y of the image: enemies drawn
// over the ship only add black, so the ship stays found under them.
static bool ShipAt(XImage *image, int y)
{
    if (y < 0 || y + SHIP_HEIGHT > image->height)
        return false;
    for (int offset : observer.ink)
        if (!Black(image, offset % SHIP_WIDTH, y + offset / SHIP_WIDTH))
            return false;
    return true;
}

// The client row of the ship's top nearest to row near, within SEARCH_ROWS; -1 when it is not there.
static int FindShip(int near)
{
    int top = near - SEARCH_ROWS;
    XImage *image = ShipColumns(top, SHIP_HEIGHT + 2 * SEARCH_ROWS);
    if (!image)
        return -1;
    top = std::max(0, top);
    int found = -1;
    for (int distance = 0; distance <= SEARCH_ROWS && found < 0; distance++) {
        if (ShipAt(image, near - top - distance))
            found = near - distance;
        else if (distance > 0 && ShipAt(image, near - top + distance))
            found = near + distance;
    }
    XDestroyImage(image);
    return found;
}

// Takes the ship's sprite at its start: the pixels black in each of a few frames, so that an enemy passing
// over one of them adds none. False when there is no ship there within seconds.
static bool LearnShip(void)
{
    for (int tries = 0; tries < 100; tries++) {
        std::vector<int> ink;
        for (int i = 0; i < SHIP_WIDTH * SHIP_HEIGHT; i++)
            ink.push_back(i);
        for (int look = 0; look < 4; look++) {
            XImage *image = ShipColumns(SHIP_START_Y, SHIP_HEIGHT);
            if (!image)
                return false;
            std::vector<int> kept;
            for (int offset : ink)
                if (Black(image, offset % SHIP_WIDTH, offset / SHIP_WIDTH))
                    kept.push_back(offset);
            XDestroyImage(image);
            ink.swap(kept);
            SleepMs(FRAME_MS);
        }
        // The sprite's three glyphs draw well over a hundred pixels; a blank or black window has none or all.
        if (ink.size() >= 40 && ink.size() < SHIP_WIDTH * SHIP_HEIGHT / 2) {
            observer.ink.swap(ink);
            return true;
        }
        SleepMs(50);
    }
    return false;
}

// Takes the damage events waiting; true when there was one. The damage is repaired so the next comes.
static bool TakeDamage(void)
{
    bool damaged = false;
    while (XPending(observer.display)) {
        XEvent event;
        XNextEvent(observer.display, &event);
        if (event.type == observer.damageEvent + XDamageNotify) {
            damaged = true;
            observer.lastDamageMs = NowMs();
        }
    }
    if (damaged)
        XDamageSubtract(observer.display, observer.damage, None, None);
    return damaged;
}

// Waits for the connection until due; false when due passed first.
static bool WaitUntil(double dueMs)
{
    if (XPending(observer.display))
        return true;
    double left = dueMs - NowMs();
    if (left <= 0)
        return false;
    struct pollfd connection = {ConnectionNumber(observer.display), POLLIN, 0};
    struct timespec wait = {(time_t)(left / 1000.0), (long)(fmod(left, 1000.0) * 1e6)};
    return ppoll(&connection, 1, &wait, nullptr) > 0;
}

// Lets time pass, taking the damage events as they come, so the last one's time is known.
static void WatchFor(double milliseconds)
{
    double dueMs = NowMs() + milliseconds;
    while (NowMs() < dueMs)
        if (WaitUntil(dueMs))
            TakeDamage();
}

struct Press {
    double latencyMs;
    // Presents (damage events) that came after the press, the one that showed it included.
    int presents;
    // Time from the last present before the press to the press.
    double phaseMs;
};

// One press of the arrow away from the nearer edge, held until the ship is seen to move; false on a miss.
static bool MeasurePress(int shipY, KeyCode up, KeyCode down, Press *press)
{
    KeyCode key = shipY > (SHIP_MIN_Y + SHIP_MAX_Y) / 2 ? up : down;
    TakeDamage();
    double pressedMs = NowMs();
    press->phaseMs = observer.lastDamageMs > 0 ? pressedMs - observer.lastDamageMs : -1;
    XTestFakeKeyEvent(observer.display, key, True, CurrentTime);
    XFlush(observer.display);
    press->presents = 0;
    bool seen = false;
    double presentMs = -1e9;
    while (!seen && WaitUntil(pressedMs + PRESS_TIMEOUT_MS)) {
        if (!TakeDamage())
            continue;
        double damagedMs = observer.lastDamageMs;
        // A present may send its changed rows in several bands, each damage of its own, close together.
        if (damagedMs - presentMs > PRESENT_GAP_MS)
            press->presents++;
        presentMs = damagedMs;
        int found = FindShip(shipY);
        if (found < 0 || found == shipY)
            continue;
        seen = true;
        // A present that came while the picture was read may be the one it shows: then the move counts
        // from the reading's end, so that it is never taken for earlier than it was.
        if (XEventsQueued(observer.display, QueuedAlready) > 0 && TakeDamage()) {
            damagedMs = observer.lastDamageMs;
            press->presents += damagedMs - presentMs > PRESENT_GAP_MS ? 1 : 0;
        }
        press->latencyMs = damagedMs - pressedMs;
    }
    XTestFakeKeyEvent(observer.display, key, False, CurrentTime);
    XFlush(observer.display);
    return seen;
}

static double Rank(const std::vector<double> &sorted, double share)
{
    size_t index = std::min(sorted.size() - 1, (size_t)(share * (double)sorted.size()));
    return sorted[index];
}

// Xlib would end the process with its own words when the window goes away or is no longer shown whole.
static int OnXError(Display *display, XErrorEvent *error)
{
    char text[160];
    XGetErrorText(display, error->error_code, text, sizeof text);
    fprintf(stderr, "key_latency: the window cannot be read any more (%s)\n", text);
    exit(1);
}

static int Usage(void)
{
    fprintf(stderr, "usage: key_latency [--presses N] [--seed S] [--log FILE] WINDOW\n");
    return 2;
}

int main(int argc, char **argv)
{
    long presses = 100;
    unsigned long seed = (unsigned long)time(nullptr);
    const char *logPath = nullptr;
    const char *windowName = nullptr;
    for (int i = 1; i < argc; i++) {
        if (strcmp(argv[i], "--presses") == 0 && i + 1 < argc)
            presses = strtol(argv[++i], nullptr, 10);
        else if (strcmp(argv[i], "--seed") == 0 && i + 1 < argc)
            seed = strtoul(argv[++i], nullptr, 10);
        else if (strcmp(argv[i], "--log") == 0 && i + 1 < argc)
            logPath = argv[++i];
        else if (!windowName && argv[i][0] != '-')
            windowName = argv[i];
        else
            return Usage();
    }
    char *end = nullptr;
    observer.window = windowName ? (Window)strtoul(windowName, &end, 0) : 0;
    if (!observer.window || *end || presses <= 0)
        return Usage();

    observer.display = XOpenDisplay(nullptr);
    int eventBase, errorBase, major, minor, damageError;
    if (!observer.display || !XTestQueryExtension(observer.display, &eventBase, &errorBase, &major, &minor) ||
        !XDamageQueryExtension(observer.display, &observer.damageEvent, &damageError)) {
        fprintf(stderr, "key_latency: no X display with XTEST and DAMAGE\n");
        return 1;
    }
    XSetErrorHandler(OnXError);
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(observer.display, observer.window, &attributes)) {
        fprintf(stderr, "key_latency: no window %s\n", windowName);
        return 1;
    }
    if (attributes.width != CLIENT_WIDTH || attributes.height != CLIENT_HEIGHT) {
        fprintf(stderr, "key_latency: the window is %dx%d, not the game's 640x480 at scale 1\n", attributes.width,
                attributes.height);
        return 1;
    }
    if (!LearnShip()) {
        fprintf(stderr, "key_latency: no ship at (%d, %d) on the window\n", SHIP_X, SHIP_START_Y);
        return 1;
    }
    observer.damage = XDamageCreate(observer.display, observer.window, XDamageReportNonEmpty);
    FILE *log = logPath ? fopen(logPath, "w") : nullptr;
    if (logPath && !log) {
        fprintf(stderr, "key_latency: cannot write %s\n", logPath);
        return 1;
    }

    KeyCode up = XKeysymToKeycode(observer.display, XK_Up);
    KeyCode down = XKeysymToKeycode(observer.display, XK_Down);
    srand48((long)seed);
    std::vector<double> latencies;
    // From the present before the press to the picture: how many frames the order puts between them.
    std::vector<double> afterPresent;
    // Presents after the press that showed it: the first, the second, the third or later.
    long shownBy[3] = {0, 0, 0};
    long missed = 0;
    int shipY = SHIP_START_Y;
    for (long i = 0; i < presses; i++) {
        // The ship comes to rest, is found, and the press falls at a random moment of the frame.
        WatchFor(SETTLE_MS);
        for (int tries = 0; tries < 10 && (shipY = FindShip(shipY)) < 0; tries++)
            WatchFor(FRAME_MS);
        if (shipY < 0) {
            fprintf(stderr, "key_latency: the ship is lost after %ld presses\n", i);
            return 1;
        }
        WatchFor(drand48() * 2 * FRAME_MS);
        Press press;
        if (!MeasurePress(shipY, up, down, &press)) {
            missed++;
            if (log)
                fprintf(log, "missed %d %.3f\n", press.presents, press.phaseMs);
            continue;
        }
        latencies.push_back(press.latencyMs);
        afterPresent.push_back(press.latencyMs + press.phaseMs);
        shownBy[std::min(press.presents, 3) - 1]++;
        if (log)
            fprintf(log, "%.3f %d %.3f\n", press.latencyMs, press.presents, press.phaseMs);
    }
    if (log)
        fclose(log);
    if (latencies.empty()) {
        printf("%ld presses, none seen\n", presses);
        return 1;
    }
    std::sort(latencies.begin(), latencies.end());
    std::sort(afterPresent.begin(), afterPresent.end());
    printf("median %6.2f ms, 95th percentile %6.2f ms, %.2f to %.2f; %ld presses shown by the 1st/2nd/later "
           "present after them %ld/%ld/%ld, missed %ld; from the present before a press to its picture %.2f ms\n",
           Rank(latencies, 0.5), Rank(latencies, 0.95), latencies.front(), latencies.back(), presses, shownBy[0],
           shownBy[1], shownBy[2], missed, Rank(afterPresent, 0.5));
    XCloseDisplay(observer.display);
    return missed > 0 ? 1 : 0;
}
