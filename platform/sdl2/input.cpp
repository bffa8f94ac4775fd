// The SDL2 backend's events: keys (with the fullscreen keys kept from the program), pads, focus, close and
// expose; a bounded share of them per pump, so a flood of input lets frames run.
#include <SDL.h>

#include "platform/backend.h"
#include "platform/core/events.h"
#include "platform/key_list.h"
#include "platform/sdl2/pads.h"
#include "platform/sdl2/present.h"
#include "platform/sdl2/video.h"
#include "platform/sdl2/x11.h"
#include "platform/win32.h"

enum {
    // Events taken from SDL's queue in one pump, far more than a player makes in a frame: past it the frame
    // runs, and the keys come from SDL's keyboard state.
    PUMP_EVENT_LIMIT = 1024,
    PUMP_BATCH = 64,
};

// SDL numbers its scancodes as USB HID keyboard usages, which the key list names the keys by.
static_assert(SDL_SCANCODE_A == 0x04 && SDL_SCANCODE_SPACE == 0x2C && SDL_SCANCODE_LEFT == 0x50 &&
                  SDL_SCANCODE_KP_4 == 0x5C && SDL_SCANCODE_RALT == 0xE6,
              "SDL's scancodes are not USB HID usages");

struct InputState {
    // The key that toggled fullscreen is down: its release is the program's no more than its press was.
    SDL_Scancode toggleKeyDown;
    // The keys down, and the VK_ code (or none) each one's press chose: its repeats and its release keep
    // it, whatever NumLock did meanwhile, so a release always lets go of what the press held.
    bool keyDown[SDL_NUM_SCANCODES];
    unsigned char pressedKey[SDL_NUM_SCANCODES];
    // KEY_LIST by scancode: the VK_ code of each, or none, and the keypad's with NumLock off.
    unsigned char scancodeKey[SDL_NUM_SCANCODES];
    unsigned char scancodeNumLockOffKey[SDL_NUM_SCANCODES];
};

static InputState input = {SDL_SCANCODE_UNKNOWN, {}, {}, {}, {}};

static void MakeScancodeTable(void)
{
    for (const KeyEntry &key : KEY_LIST) {
        input.scancodeKey[key.usage] = (unsigned char)key.virtualKey;
        input.scancodeNumLockOffKey[key.usage] = (unsigned char)key.numLockOffKey;
    }
}

static int VirtualKey(const SDL_Keysym &key)
{
    if ((unsigned)key.scancode >= SDL_NUM_SCANCODES)
        return 0;
    if (input.scancodeNumLockOffKey[key.scancode] && !(key.mod & KMOD_NUM))
        return input.scancodeNumLockOffKey[key.scancode];
    return input.scancodeKey[key.scancode];
}

// F11 and Alt+Enter toggle fullscreen, Esc leaves it; true when the key event was theirs.
static bool FullscreenKey(const SDL_KeyboardEvent &event)
{
    SDL_Scancode scancode = event.keysym.scancode;
    if (event.type == SDL_KEYUP) {
        if (scancode != input.toggleKeyDown)
            return false;
        input.toggleKeyDown = SDL_SCANCODE_UNKNOWN;
        return true;
    }
    bool isEnter = scancode == SDL_SCANCODE_RETURN || scancode == SDL_SCANCODE_KP_ENTER;
    // Held down, the key repeats: it toggles once. A repeat is the fullscreen key's only if its press
    // was: Enter held before Alt stays the program's Enter.
    if (event.repeat)
        return scancode == input.toggleKeyDown;
    if (scancode == SDL_SCANCODE_ESCAPE) {
        SDL_Window *window = VideoWindow();
        if (!window || !(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN))
            return false;
        VideoSetFullscreen(false);
    } else if (scancode != SDL_SCANCODE_F11 && !(isEnter && (event.keysym.mod & KMOD_ALT))) {
        return false;
    } else {
        VideoToggleFullscreen();
    }
    input.toggleKeyDown = scancode;
    return true;
}

// The VK_ code of a key event: a press decides it, its repeats and its release reuse it.
static int EventVirtualKey(const SDL_KeyboardEvent &event)
{
    SDL_Scancode scancode = event.keysym.scancode;
    if ((unsigned)scancode >= SDL_NUM_SCANCODES)
        return VirtualKey(event.keysym);
    if (event.type == SDL_KEYUP) {
        // A key already down when the window got the keyboard: its release is mapped as it comes.
        if (!input.keyDown[scancode])
            return VirtualKey(event.keysym);
        input.keyDown[scancode] = false;
        return input.pressedKey[scancode];
    }
    if (!input.keyDown[scancode] || !event.repeat) {
        input.keyDown[scancode] = true;
        input.pressedKey[scancode] = (unsigned char)VirtualKey(event.keysym);
    }
    return input.pressedKey[scancode];
}

static void GameKeyEvent(const SDL_KeyboardEvent &event)
{
    if (int virtualKey = EventVirtualKey(event))
        CoreKeyEvent(virtualKey, event.type == SDL_KEYDOWN);
}

static void KeyboardEvent(const SDL_KeyboardEvent &event)
{
    if (!FullscreenKey(event))
        GameKeyEvent(event);
}

// After key events were lost or thrown away, what SDL's keyboard state holds wins: each key that went up or
// down unseen goes so for the program. A fullscreen key found up lets go of its hold; none toggles here.
static void ReconcileKeys(void)
{
    int count = 0;
    const Uint8 *held = SDL_GetKeyboardState(&count);
    if (input.toggleKeyDown != SDL_SCANCODE_UNKNOWN && !held[input.toggleKeyDown])
        input.toggleKeyDown = SDL_SCANCODE_UNKNOWN;
    for (int scancode = 0; scancode < count && scancode < SDL_NUM_SCANCODES; scancode++) {
        bool down = held[scancode] != 0;
        if (down == input.keyDown[scancode] || scancode == input.toggleKeyDown)
            continue;
        SDL_KeyboardEvent event;
        SDL_zero(event);
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.keysym.scancode = (SDL_Scancode)scancode;
        event.keysym.sym = SDL_GetKeyFromScancode(event.keysym.scancode);
        event.keysym.mod = (Uint16)SDL_GetModState();
        GameKeyEvent(event);
    }
}

static void WindowEvent(const SDL_WindowEvent &event)
{
    switch (event.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        CoreActivateEvent(true);
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        CoreActivateEvent(false);
        break;
    case SDL_WINDOWEVENT_CLOSE:
        CoreCloseEvent();
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        // Fullscreen and back: a new surface, painted again whole.
        PresentSurfaceChanged();
        CoreExposeEvent();
        break;
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_SHOWN:
        // A present sends the screen only the rows that changed; these want the rest too.
        PresentSurfaceExposed();
        CoreExposeEvent();
        break;
    }
}

// Before the pump first reads SDL's events, SDL is told to queue only the kinds of event it reads, and the
// window manager's fullscreen requests are watched. SDL makes its events of the X server's only as they are
// pumped, so none is made before.
static void StartInputOnce(void)
{
    static bool started;
    if (started)
        return;
    started = true;
    // Kinds of event nobody reads would take room in SDL's queue, a flood of them all of it.
    static const Uint32 UNREAD[] = {
        SDL_TEXTEDITING, SDL_TEXTINPUT, SDL_TEXTEDITING_EXT, SDL_KEYMAPCHANGED,
        SDL_MOUSEMOTION, SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP, SDL_MOUSEWHEEL,
        SDL_JOYAXISMOTION, SDL_JOYBALLMOTION, SDL_JOYHATMOTION, SDL_JOYBUTTONDOWN, SDL_JOYBUTTONUP,
        SDL_JOYBATTERYUPDATED, SDL_CONTROLLERAXISMOTION, SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLERBUTTONUP,
        SDL_CONTROLLERTOUCHPADDOWN, SDL_CONTROLLERTOUCHPADMOTION, SDL_CONTROLLERTOUCHPADUP,
        SDL_CONTROLLERSENSORUPDATE, SDL_FINGERDOWN, SDL_FINGERUP, SDL_FINGERMOTION, SDL_DOLLARGESTURE,
        SDL_DOLLARRECORD, SDL_MULTIGESTURE, SDL_CLIPBOARDUPDATE, SDL_DROPFILE, SDL_DROPTEXT, SDL_DROPBEGIN,
        SDL_DROPCOMPLETE, SDL_AUDIODEVICEADDED, SDL_AUDIODEVICEREMOVED, SDL_SENSORUPDATE,
    };
    for (Uint32 type : UNREAD)
        SDL_EventState(type, SDL_IGNORE);
    MakeScancodeTable();
    X11WatchEvents();
}

static void HandleEvent(const SDL_Event &event)
{
    switch (event.type) {
    case SDL_WINDOWEVENT:
        WindowEvent(event.window);
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        KeyboardEvent(event.key);
        break;
    case SDL_SYSWMEVENT: {
        int fullscreen = X11FullscreenChange(VideoWindow(), event.syswm.msg);
        if (fullscreen >= 0)
            VideoSetFullscreen(fullscreen == 1);
        break;
    }
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
        PadsDeviceEvent(&event);
        break;
    // SDL_QUIT follows the last window's close event, which already reached the program.
    default:
        break;
    }
}

void BackendPumpEvents(void)
{
    if (!VideoStarted())
        return;
    StartInputOnce();
    PadsUpdate();
    // The X connection is read once: SDL_PollEvent reads it again for every event it hands out, so under a
    // flood of input it would never return.
    SDL_PumpEvents();
    X11CatchUpKeyboard(VideoWindow());
    SDL_Event events[PUMP_BATCH];
    int taken = 0;
    int count;
    while (taken < PUMP_EVENT_LIMIT &&
           (count = SDL_PeepEvents(events, PUMP_BATCH, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT)) > 0) {
        for (int i = 0; i < count; i++)
            HandleEvent(events[i]);
        taken += count;
    }
    // More waiting than one pump takes: a flood, which may also have filled SDL's queue so that it dropped
    // events. The key events left are stale; the rest wait for the next pump.
    if (taken >= PUMP_EVENT_LIMIT && SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
        SDL_FlushEvents(SDL_KEYDOWN, SDL_KEYUP);
        ReconcileKeys();
    }
    VideoPlaceWindow();
    PadsReport();
}
