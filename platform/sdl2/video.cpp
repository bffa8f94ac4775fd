// The SDL2 backend's window: starting SDL, opening at the desktop's scale, show state, fullscreen, metrics
// and the screen saver.
#include <SDL.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "base/program_options.h"
#include "platform/backend.h"
#include "platform/core/failure.h"
#include "platform/core/instance.h"
#include "platform/core/no_memory.h"
#include "platform/sdl2/pads.h"
#include "platform/sdl2/present.h"
#include "platform/sdl2/scale.h"
#include "platform/sdl2/video.h"
#include "platform/sdl2/x11.h"
#include "platform/window_icon.h"
#include "platform/win32.h"

struct VideoState {
    bool started;
    // Starting failed once; it is not tried again, so the reason is told once.
    bool failed;
    SDL_Window *window;
    bool textInput;
    bool screenSaverAllowed;
    // Where the client area was asked to lie, before it was kept on the desktop; whether the first show has
    // yet to move it there, and until when (SDL ticks) the window manager's frame is waited for.
    int placeX, placeY;
    bool placePending;
    Uint64 placeUntil;
};

static VideoState video = {false, false, nullptr, true, true, 0, 0, false, 0};

enum {
    // How long after the first show the window manager's frame is waited for.
    PLACE_WAIT_MS = 1000,
    // SDL recurses on its own error until the stack runs out, and Xlib asserts, when an allocation fails as
    // they start: the video starts only with room for it, the window, its surface and the fonts.
    VIDEO_START_ROOM = 16 * 1024 * 1024,
};

static bool IsInvisibleDriver(const char *driver)
{
    return driver && (strcmp(driver, "offscreen") == 0 || strcmp(driver, "dummy") == 0);
}

static bool IsSet(const char *variable)
{
    const char *value = getenv(variable);
    return value && value[0] != '\0';
}

static const char *NoDisplayReason(void)
{
    return IsSet("DISPLAY") ? "the X display named by DISPLAY does not answer" : "DISPLAY is not set";
}

// Standard error while SDL connects: Xlib writes a server's refusal there itself, without the program's name.
struct HeldError {
    int saved;
    FILE *kept;
};

static HeldError HoldStandardError(void)
{
    HeldError held = {-1, tmpfile()};
    fflush(stderr);
    if (held.kept)
        held.saved = dup(STDERR_FILENO);
    if (held.saved < 0 || dup2(fileno(held.kept), STDERR_FILENO) < 0) {
        if (held.saved >= 0)
            close(held.saved);
        if (held.kept)
            fclose(held.kept);
        return HeldError{-1, nullptr};
    }
    return held;
}

// Gives standard error back, and what was written meanwhile: its first line in firstLine (control bytes as
// '?'). A start that goes on writes it all out as it came, with keepAll.
static void ReleaseStandardError(HeldError held, char *firstLine, size_t size, bool keepAll)
{
    firstLine[0] = '\0';
    if (!held.kept)
        return;
    fflush(stderr);
    dup2(held.saved, STDERR_FILENO);
    close(held.saved);
    rewind(held.kept);
    size_t length = 0;
    bool lineDone = false;
    int c;
    while ((c = fgetc(held.kept)) != EOF) {
        if (keepAll)
            fputc(c, stderr);
        if (c == '\n')
            lineDone = lineDone || length > 0;
        else if (!lineDone && length + 1 < size)
            firstLine[length++] = c < 0x20 || c == 0x7F ? '?' : (char)c;
    }
    firstLine[length] = '\0';
    fclose(held.kept);
}

static void WindowFailed(const char *why, const char *detail)
{
    char reason[512];
    SDL_snprintf(reason, sizeof reason, "cannot open a window: %s%s%s", why, detail ? ": " : "", detail ? detail : "");
    CorePlatformFailed(reason);
}

// A display that would not let us in says why; else the display is missing or silent.
static void NoWindow(const char *refusal)
{
    if (IsSet("DISPLAY") && refusal[0] != '\0')
        WindowFailed("the X display named by DISPLAY refused the connection", refusal);
    else
        WindowFailed(NoDisplayReason(), nullptr);
}

static bool StartVideo(void)
{
    if (video.started || video.failed)
        return video.started;
    video.failed = true;
    if (!CoreRoomToSpare(VIDEO_START_ROOM)) {
        WindowFailed("out of memory", nullptr);
        return false;
    }
    // An empty SDL_VIDEODRIVER is no choice at all: SDL then tries every driver, as when it is unset.
    const char *chosenDriver = getenv("SDL_VIDEODRIVER");
    if (chosenDriver && chosenDriver[0] == '\0') {
        unsetenv("SDL_VIDEODRIVER");
        chosenDriver = nullptr;
    }
    // SIGINT and SIGTERM end the process as usual instead of becoming quit events.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // The window surface is the X server's shared-memory image: without this SDL first opens a GL
    // context to probe the driver, which on a software rasteriser leaves a pool of threads behind.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // Losing the focus in fullscreen pauses the game, as in a window; it does not minimise it.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // Without a runtime folder no Wayland compositor can be reached, and its library would say so on
    // standard error itself: the drivers left are X11 and the console's.
    if (!chosenDriver && !IsSet("WAYLAND_SOCKET") && !IsSet("XDG_RUNTIME_DIR")) {
        const char *waylandDisplay = getenv("WAYLAND_DISPLAY");
        if (!waylandDisplay || waylandDisplay[0] != '/')
            SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,kmsdrm");
    }
    InstanceDisplayWaitBegins();
    HeldError held = HoldStandardError();
    bool started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    InstanceDisplayWaitEnds();
    // With no display SDL falls back to a driver that shows nothing, and the game would run unseen.
    bool unseen = started && !chosenDriver && IsInvisibleDriver(SDL_GetCurrentVideoDriver());
    char refusal[256];
    ReleaseStandardError(held, refusal, sizeof refusal, started && !unseen);
    if (!started) {
        if (chosenDriver && refusal[0] == '\0')
            WindowFailed("no usable video driver", SDL_GetError());
        else
            NoWindow(refusal);
        return false;
    }
    if (unseen) {
        NoWindow(refusal);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    video.started = true;
    video.failed = false;
    X11SayDisplayLoss();
    PadsStart();
    // SDL holds the screen saver off from the start; until an active window answers SC_SCREENSAVE it may run.
    if (video.screenSaverAllowed)
        SDL_EnableScreenSaver();
    else
        SDL_DisableScreenSaver();
    if (!video.textInput)
        SDL_StopTextInput();
    return true;
}

// The ship icon drawn at build time: the window manager's taskbar and switcher show it.
static void SetWindowIcon(SDL_Window *window)
{
    SDL_Surface *icon = SDL_CreateRGBSurfaceWithFormatFrom((void *)WINDOW_ICON_PIXELS, WINDOW_ICON_SIZE,
                                                           WINDOW_ICON_SIZE, 32, WINDOW_ICON_SIZE * 4,
                                                           SDL_PIXELFORMAT_ARGB8888);
    if (!icon)
        return;
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
}

bool VideoStarted(void)
{
    return video.started;
}

// SDL places the client area; the frame and caption lie around it. The program centred a client area of
// clientWidth x clientHeight; enlarged by factor it keeps the same centre. Worked out in 64 bits and kept
// inside the int range: a left or top near its ends stays there rather than overflowing.
static int ClientPosition(int outer, int frame, int clientSize, int factor)
{
    int64_t position = (int64_t)outer + frame - (int64_t)clientSize * (factor - 1) / 2;
    if (position > INT_MAX)
        return INT_MAX;
    if (position < INT_MIN + 1)
        return INT_MIN + 1;
    return (int)position;
}

// The usable desktop (without panels) of the display that holds the point, else of the first display.
static bool UsableBoundsAt(int x, int y, SDL_Rect *usable)
{
    SDL_Point point = {x, y};
    int displays = SDL_GetNumVideoDisplays();
    for (int i = 0; i < displays; i++) {
        SDL_Rect bounds;
        if (SDL_GetDisplayBounds(i, &bounds) == 0 && SDL_PointInRect(&point, &bounds))
            return SDL_GetDisplayUsableBounds(i, usable) == 0;
    }
    return SDL_GetDisplayUsableBounds(0, usable) == 0;
}

// A client position on one axis moved so the whole window lies on the usable span from start, size long.
// A window longer than the span is centred on it across, and keeps its top (the caption) on it down.
static int KeepOnDesktop(int client, int frameBefore, int outerSize, int start, int size, bool across)
{
    int64_t last = (int64_t)start + size - outerSize + frameBefore;
    int64_t first = (int64_t)start + frameBefore;
    if (across && last < first)
        return (int)(first + (last - first) / 2);
    int64_t position = client;
    if (position > last)
        position = last;
    if (position < first)
        position = first;
    return (int)position;
}

static SDL_Window *CreateWindowAtScale(const char *titleUtf8, int left, int top, int clientWidth, int clientHeight,
                                       int factor)
{
    // Not resizable: SDL gives the window manager equal minimum and maximum sizes, so it offers no maximise.
    int x = ClientPosition(left, BACKEND_DIALOG_FRAME, clientWidth, factor);
    int y = ClientPosition(top, BACKEND_DIALOG_FRAME + BACKEND_CAPTION_HEIGHT, clientHeight, factor);
    int width = clientWidth * factor, height = clientHeight * factor;
    video.placeX = x;
    video.placeY = y;
    video.placePending = true;
    video.placeUntil = 0;
    // Centred, a window larger than the desktop (a factor asked for) would start off it, out of reach.
    SDL_Rect usable;
    if (UsableBoundsAt((int)((int64_t)x + width / 2), (int)((int64_t)y + height / 2), &usable)) {
        int frameTop = BACKEND_DIALOG_FRAME + BACKEND_CAPTION_HEIGHT;
        x = KeepOnDesktop(x, BACKEND_DIALOG_FRAME, width + 2 * BACKEND_DIALOG_FRAME, usable.x, usable.w, true);
        y = KeepOnDesktop(y, frameTop, height + frameTop + BACKEND_DIALOG_FRAME, usable.y, usable.h, false);
    }
    return SDL_CreateWindow(titleUtf8, x, y, width, height, SDL_WINDOW_HIDDEN);
}

void VideoPlaceWindow(void)
{
    if (!video.placeUntil || !video.window)
        return;
    // The frame's size comes with the window manager's events, which only the event pump reads.
    int top = 0, left = 0, bottom = 0, right = 0;
    bool framed = SDL_GetWindowBordersSize(video.window, &top, &left, &bottom, &right) == 0 &&
                  (top || left || bottom || right);
    if (!framed && SDL_GetTicks64() < video.placeUntil)
        return;
    video.placeUntil = 0;
    if (!framed || (SDL_GetWindowFlags(video.window) & SDL_WINDOW_FULLSCREEN))
        return;
    int width = 0, height = 0;
    SDL_GetWindowSize(video.window, &width, &height);
    int x = video.placeX, y = video.placeY;
    SDL_Rect usable;
    if (UsableBoundsAt((int)((int64_t)x + width / 2), (int)((int64_t)y + height / 2), &usable)) {
        x = KeepOnDesktop(x, left, width + left + right, usable.x, usable.w, true);
        y = KeepOnDesktop(y, top, height + top + bottom, usable.y, usable.h, false);
    }
    // Once shown, SDL moves the frame by its real size, so the client area lands where asked.
    SDL_SetWindowPosition(video.window, x, y);
}

static bool OpenWindow(const char *titleUtf8, int left, int top, int clientWidth, int clientHeight)
{
    if (!StartVideo())
        return false;
    // Enlarged as Windows enlarges a program that knows nothing of the desktop's scale: the program still
    // sees its client size, the player sees every pixel as a square block. The desktop's factor is read
    // through a first window at 1:1, which a larger one replaces, so the window manager places that from
    // the start.
    int factor = programOptions.scale;
    video.window = CreateWindowAtScale(titleUtf8, left, top, clientWidth, clientHeight, factor ? factor : 1);
    if (video.window && factor)
        WarnWhenScaleDoesNotFit(video.window, clientWidth, clientHeight, factor);
    if (video.window && !factor) {
        factor = DesktopScale(video.window, clientWidth, clientHeight);
        if (factor > 1) {
            SDL_DestroyWindow(video.window);
            video.window = CreateWindowAtScale(titleUtf8, left, top, clientWidth, clientHeight, factor);
        }
    }
    if (!video.window) {
        WindowFailed("SDL", SDL_GetError());
        return false;
    }
    if (!PresentWindowOpened(video.window, clientWidth, clientHeight)) {
        WindowFailed("out of memory", nullptr);
        SDL_DestroyWindow(video.window);
        video.window = nullptr;
        return false;
    }
    SetWindowIcon(video.window);
    return true;
}

bool BackendOpenWindow(const char *titleUtf8, int left, int top, int clientWidth, int clientHeight)
{
    if (video.window)
        return false;
    // Every step talks to the X server, which may have stopped answering since it let us in.
    InstanceDisplayWaitBegins();
    bool opened = OpenWindow(titleUtf8, left, top, clientWidth, clientHeight);
    InstanceDisplayWaitEnds();
    return opened;
}

void BackendSetTitle(const char *titleUtf8)
{
    if (video.window)
        SDL_SetWindowTitle(video.window, titleUtf8);
}

void BackendCloseWindow(void)
{
    if (!video.window)
        return;
    PresentWindowClosed();
    SDL_DestroyWindow(video.window);
    video.window = nullptr;
}

void BackendShowWindow(int showCommand)
{
    if (!video.window)
        return;
    switch (showCommand) {
    case SW_HIDE:
        SDL_HideWindow(video.window);
        break;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
        SDL_ShowWindow(video.window);
        SDL_MinimizeWindow(video.window);
        break;
    case SW_RESTORE:
        SDL_ShowWindow(video.window);
        SDL_RestoreWindow(video.window);
        break;
    default:
        SDL_ShowWindow(video.window);
        break;
    }
    // The window manager puts its frame's top left, not the client area, where SDL created the window:
    // the client area lies lower by the caption. The first show waits for the frame to move it back.
    if (showCommand != SW_HIDE && video.placePending) {
        video.placePending = false;
        video.placeUntil = SDL_GetTicks64() + PLACE_WAIT_MS;
        VideoPlaceWindow();
    }
}

bool BackendIsMinimised(void)
{
    return video.window && (SDL_GetWindowFlags(video.window) & SDL_WINDOW_MINIMIZED);
}

void BackendRaiseWindow(void)
{
    // On X11 this asks the window manager to activate the window; it decides.
    if (video.window && (SDL_GetWindowFlags(video.window) & SDL_WINDOW_SHOWN))
        SDL_RaiseWindow(video.window);
}

SDL_Window *VideoWindow(void)
{
    return video.window;
}

void VideoSetFullscreen(bool fullscreen)
{
    if (!video.window || fullscreen == ((SDL_GetWindowFlags(video.window) & SDL_WINDOW_FULLSCREEN) != 0))
        return;
    // SDL keeps the window's size and place and gives them back when fullscreen ends.
    X11ExpectFullscreen(fullscreen);
    SDL_SetWindowFullscreen(video.window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void VideoToggleFullscreen(void)
{
    if (video.window)
        VideoSetFullscreen(!(SDL_GetWindowFlags(video.window) & SDL_WINDOW_FULLSCREEN));
}

void BackendScreenSize(int *width, int *height)
{
    SDL_DisplayMode mode;
    if (!StartVideo() || SDL_GetDesktopDisplayMode(0, &mode) != 0) {
        *width = 0;
        *height = 0;
        return;
    }
    *width = mode.w;
    *height = mode.h;
}

void BackendSetScreenSaverAllowed(bool allowed)
{
    video.screenSaverAllowed = allowed;
    if (!video.started)
        return;
    if (allowed)
        SDL_EnableScreenSaver();
    else
        SDL_DisableScreenSaver();
}

void BackendSetTextInput(bool enabled)
{
    video.textInput = enabled;
    if (!video.started)
        return;
    if (enabled)
        SDL_StartTextInput();
    else
        SDL_StopTextInput();
}
