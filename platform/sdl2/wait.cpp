// The SDL2 backend's wait for events: the X connection and a wake pipe watched together, so that one write,
// from another thread or from a signal handler, ends the wait.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <unistd.h>

#include "platform/backend.h"
#include "platform/sdl2/video.h"

enum {
    // How long one wait lasts where the wake cannot be watched with the display (no window, no X11): the
    // longest a wake may then wait to be seen.
    UNWATCHED_WAIT_MS = 100,
};

// Made at the first wait or wake, after main has held the standard streams, so it never takes their numbers.
static struct {
    pthread_once_t made;
    int read;
    int write;
} wake = {PTHREAD_ONCE_INIT, -1, -1};

static void MakeWakePipe(void)
{
    int ends[2];
    if (pipe2(ends, O_NONBLOCK | O_CLOEXEC) != 0)
        return;
    wake.read = ends[0];
    wake.write = ends[1];
}

static void DrainWakes(void)
{
    char bytes[64];
    while (wake.read >= 0 && read(wake.read, bytes, sizeof bytes) > 0) {
    }
}

// The open window's X connection; null without a window or off X11.
static Display *WindowDisplay(void)
{
    SDL_Window *window = VideoWindow();
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return nullptr;
    return info.info.x11.display;
}

// Waits on the wake alone, for at most limitMs of timeoutMs (negative: no limit).
static void WaitForWake(int timeoutMs, int limitMs)
{
    struct pollfd watched = {wake.read, POLLIN, 0};
    poll(&watched, 1, timeoutMs < 0 || timeoutMs > limitMs ? limitMs : timeoutMs);
}

void BackendWaitEvents(int timeoutMs)
{
    pthread_once(&wake.made, MakeWakePipe);
    if (!VideoStarted()) {
        // Without video no event can come: a pause instead of a spin.
        WaitForWake(timeoutMs, UNWATCHED_WAIT_MS);
        DrainWakes();
        return;
    }
    // What SDL or Xlib has read already is waiting: the pump takes it.
    if (SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0)
        return;
    Display *display = WindowDisplay();
    if (!display) {
        SDL_WaitEventTimeout(nullptr, timeoutMs < 0 || timeoutMs > UNWATCHED_WAIT_MS ? UNWATCHED_WAIT_MS : timeoutMs);
        DrainWakes();
        return;
    }
    if (XPending(display) > 0)
        return;
    struct pollfd watched[2] = {{wake.read, POLLIN, 0}, {ConnectionNumber(display), POLLIN, 0}};
    // a signal that interrupts it has come to be looked at, as a wake is
    poll(watched, 2, timeoutMs);
    DrainWakes();
}

// Safe in a signal handler once a wake outside one has made the pipe: write is, and a full pipe holds a
// wake already.
void BackendWake(void)
{
    pthread_once(&wake.made, MakeWakePipe);
    char byte = 1;
    if (wake.write >= 0 && write(wake.write, &byte, 1) < 0) {
        // full: the wait will end all the same
    }
}
