// The SDL2 backend's window: opening, show state, events, presentation, metrics and the screen saver.
#include <SDL.h>
#include <limits.h>
#include <stdlib.h>
#include <string.h>

#include "platform/backend.h"
#include "platform/core/events.h"
#include "platform/core/failure.h"
#include "platform/sdl2/window_icon.h"
#include "platform/win32.h"

// Frame sizes as a Win32 system reports them, so the program's placement arithmetic stays sane.
enum {
    CAPTION_HEIGHT = BACKEND_CAPTION_HEIGHT,
    DIALOG_FRAME = BACKEND_DIALOG_FRAME,
};

struct VideoState {
    bool started;
    // Starting failed once; it is not tried again, so the reason is told once.
    bool failed;
    SDL_Window *window;
    bool textInput;
    bool screenSaverAllowed;
};

static VideoState video = {false, false, nullptr, true, true};

// SDL scancodes 0 to SDL_SCANCODE_SPACE in order: letters, digits, and the keys around them.
static const unsigned char SCANCODE_TO_VK[] = {
    0, 0, 0, 0,
    'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M',
    'N', 'O', 'P', 'Q', 'R', 'S', 'T', 'U', 'V', 'W', 'X', 'Y', 'Z',
    '1', '2', '3', '4', '5', '6', '7', '8', '9', '0',
    VK_RETURN, VK_ESCAPE, VK_BACK, VK_TAB, VK_SPACE,
};

static int VirtualKey(SDL_Scancode scancode)
{
    if ((unsigned)scancode < sizeof SCANCODE_TO_VK)
        return SCANCODE_TO_VK[scancode];
    switch (scancode) {
    case SDL_SCANCODE_LEFT:
        return VK_LEFT;
    case SDL_SCANCODE_RIGHT:
        return VK_RIGHT;
    case SDL_SCANCODE_UP:
        return VK_UP;
    case SDL_SCANCODE_DOWN:
        return VK_DOWN;
    case SDL_SCANCODE_LSHIFT:
    case SDL_SCANCODE_RSHIFT:
        return VK_SHIFT;
    case SDL_SCANCODE_LCTRL:
    case SDL_SCANCODE_RCTRL:
        return VK_CONTROL;
    case SDL_SCANCODE_LALT:
    case SDL_SCANCODE_RALT:
        return VK_MENU;
    default:
        return 0;
    }
}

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

static void WindowFailed(const char *why, const char *detail)
{
    char reason[512];
    SDL_snprintf(reason, sizeof reason, "cannot open a window: %s%s%s", why, detail ? ": " : "", detail ? detail : "");
    CorePlatformFailed(reason);
}

// Only the video subsystem: joystick or sensor subsystems make SDL poll instead of block while waiting.
static bool StartVideo(void)
{
    if (video.started || video.failed)
        return video.started;
    video.failed = true;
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
    // Without a runtime folder no Wayland compositor can be reached, and its library would say so on
    // standard error itself: the drivers left are X11 and the console's.
    if (!chosenDriver && !IsSet("WAYLAND_SOCKET") && !IsSet("XDG_RUNTIME_DIR")) {
        const char *waylandDisplay = getenv("WAYLAND_DISPLAY");
        if (!waylandDisplay || waylandDisplay[0] != '/')
            SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,kmsdrm");
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        if (chosenDriver)
            WindowFailed("no usable video driver", SDL_GetError());
        else
            WindowFailed(NoDisplayReason(), nullptr);
        return false;
    }
    // With no display SDL falls back to a driver that shows nothing, and the game would run unseen.
    if (!chosenDriver && IsInvisibleDriver(SDL_GetCurrentVideoDriver())) {
        WindowFailed(NoDisplayReason(), nullptr);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    video.started = true;
    video.failed = false;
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

bool BackendOpenWindow(const char *titleUtf8, int left, int top, int clientWidth, int clientHeight)
{
    if (video.window || !StartVideo())
        return false;
    // SDL places the client area; the frame and caption lie around it. A left or top near the end of
    // the int range stays at that end rather than overflowing.
    int x = left > INT_MAX - DIALOG_FRAME ? INT_MAX : left + DIALOG_FRAME;
    int y = top > INT_MAX - DIALOG_FRAME - CAPTION_HEIGHT ? INT_MAX : top + DIALOG_FRAME + CAPTION_HEIGHT;
    // Not resizable: SDL gives the window manager equal minimum and maximum sizes, so it offers no maximise.
    video.window = SDL_CreateWindow(titleUtf8, x, y, clientWidth, clientHeight, SDL_WINDOW_HIDDEN);
    if (!video.window) {
        WindowFailed("SDL", SDL_GetError());
        return false;
    }
    SetWindowIcon(video.window);
    return true;
}

void BackendCloseWindow(void)
{
    if (!video.window)
        return;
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

void BackendPresent(const uint32_t *pixels, int width, int height)
{
    if (!video.window)
        return;
    SDL_Surface *surface = SDL_GetWindowSurface(video.window);
    if (!surface)
        return;
    int rows = height < surface->h ? height : surface->h;
    int columns = width < surface->w ? width : surface->w;
    if (surface->format->format == SDL_PIXELFORMAT_RGB888 || surface->format->format == SDL_PIXELFORMAT_ARGB8888) {
        // The window's own layout: one row copy each.
        for (int row = 0; row < rows; row++)
            SDL_memcpy((Uint8 *)surface->pixels + (size_t)row * surface->pitch, pixels + (size_t)row * width,
                       (size_t)columns * 4);
    } else {
        SDL_ConvertPixels(columns, rows, SDL_PIXELFORMAT_RGB888, pixels, width * 4, surface->format->format,
                          surface->pixels, surface->pitch);
    }
    SDL_UpdateWindowSurface(video.window);
}

static void WindowEvent(const SDL_WindowEvent *event)
{
    switch (event->event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        CoreActivateEvent(true);
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        CoreActivateEvent(false);
        break;
    case SDL_WINDOWEVENT_CLOSE:
        CoreCloseEvent();
        break;
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_SHOWN:
        CoreExposeEvent();
        break;
    }
}

void BackendPumpEvents(void)
{
    if (!video.started)
        return;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
        case SDL_WINDOWEVENT:
            WindowEvent(&event.window);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            int virtualKey = VirtualKey(event.key.keysym.scancode);
            if (virtualKey)
                CoreKeyEvent(virtualKey, event.type == SDL_KEYDOWN);
            break;
        }
        // SDL_QUIT follows the last window's close event, which already reached the program.
        default:
            break;
        }
    }
}

void BackendWaitEvents(int timeoutMs)
{
    if (!video.started) {
        SDL_Delay((Uint32)timeoutMs);
        return;
    }
    // Leaves the event queued for BackendPumpEvents.
    SDL_WaitEventTimeout(nullptr, timeoutMs);
}

int BackendSystemMetric(int index)
{
    switch (index) {
    case SM_CXSCREEN:
    case SM_CYSCREEN: {
        SDL_DisplayMode mode;
        if (!StartVideo() || SDL_GetDesktopDisplayMode(0, &mode) != 0)
            return 0;
        return index == SM_CXSCREEN ? mode.w : mode.h;
    }
    case SM_CYCAPTION:
        return CAPTION_HEIGHT;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
        return DIALOG_FRAME;
    default:
        return 0;
    }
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
