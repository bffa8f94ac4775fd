// Test controls of the SDL2 backend: a virtual pad, keys queued in SDL's event queue, and the window's
// pixels read back from the X server.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdlib.h>

#include "platform/backend.h"
#include "platform/sdl2/test_controls.h"
#include "platform/sdl2/video.h"

// The one virtual pad. SdlTestAttachPad fills both fields, SdlTestPad drives the open joystick,
// and SdlTestDetachPad puts both back to -1 and null.
struct TestControlsState {
    // SDL's device index from the attach, which opening and detaching the pad both need.
    int padDevice;
    SDL_Joystick *pad;
};

static TestControlsState controls = {-1, nullptr};

bool SdlTestAttachPad(void)
{
    // A second attach keeps the pad already plugged in and counts as success.
    if (controls.pad)
        return true;
    SDL_VirtualJoystickDesc description;
    SDL_zero(description);
    description.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    description.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    // With as many axes and buttons as SDL's controller enums have, the SDL_CONTROLLER_* values
    // serve directly as the joystick's axis and button numbers in SdlTestPad.
    description.naxes = SDL_CONTROLLER_AXIS_MAX;
    description.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    description.name = "Vekmora test pad";
    controls.padDevice = SDL_JoystickAttachVirtualEx(&description);
    if (controls.padDevice < 0)
        return false;
    // Opened before the triggers are set, because SdlTestPad returns at once while controls.pad is
    // null.
    controls.pad = SDL_JoystickOpen(controls.padDevice);
    if (!controls.pad)
        return false;
    // A joystick axis at rest is 0, which is a half-pulled trigger: the triggers start released.
    SdlTestPad(SDLTEST_PAD_RIGHT_TRIGGER, 0);
    // SdlTestPadControl has no left trigger, so its axis is set here directly.
    SDL_JoystickSetVirtualAxis(controls.pad, SDL_CONTROLLER_AXIS_TRIGGERLEFT, SDL_JOYSTICK_AXIS_MIN);
    return true;
}

void SdlTestDetachPad(void)
{
    if (!controls.pad)
        return;
    SDL_JoystickClose(controls.pad);
    SDL_JoystickDetachVirtual(controls.padDevice);
    controls.pad = nullptr;
    controls.padDevice = -1;
}

void SdlTestPad(SdlTestPadControl control, int value)
{
    if (!controls.pad)
        return;
    // Buttons count every nonzero value as pressed; the axis cases use value itself.
    Uint8 state = value ? SDL_PRESSED : SDL_RELEASED;
    switch (control) {
    case SDLTEST_PAD_SOUTH:
        SDL_JoystickSetVirtualButton(controls.pad, SDL_CONTROLLER_BUTTON_A, state);
        break;
    case SDLTEST_PAD_DPAD_LEFT:
        SDL_JoystickSetVirtualButton(controls.pad, SDL_CONTROLLER_BUTTON_DPAD_LEFT, state);
        break;
    case SDLTEST_PAD_DPAD_RIGHT:
        SDL_JoystickSetVirtualButton(controls.pad, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, state);
        break;
    case SDLTEST_PAD_DPAD_UP:
        SDL_JoystickSetVirtualButton(controls.pad, SDL_CONTROLLER_BUTTON_DPAD_UP, state);
        break;
    case SDLTEST_PAD_DPAD_DOWN:
        SDL_JoystickSetVirtualButton(controls.pad, SDL_CONTROLLER_BUTTON_DPAD_DOWN, state);
        break;
    case SDLTEST_PAD_STICK_X:
        SDL_JoystickSetVirtualAxis(controls.pad, SDL_CONTROLLER_AXIS_LEFTX, (Sint16)value);
        break;
    // SDL's y grows downwards: 32767 is fully down, which pads.cpp turns into -32767 for the core.
    case SDLTEST_PAD_STICK_Y:
        SDL_JoystickSetVirtualAxis(controls.pad, SDL_CONTROLLER_AXIS_LEFTY, (Sint16)value);
        break;
    // 0 becomes -32768, 16384 becomes 0 and 32767 becomes 32766, so the sum stays within Sint16.
    case SDLTEST_PAD_RIGHT_TRIGGER:
        // The controller's trigger 0..32767 spans the joystick axis' whole range.
        SDL_JoystickSetVirtualAxis(controls.pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, (Sint16)(value * 2 - 32768));
        break;
    }
}

// Only an event is queued: SDL's own keyboard state, as SDL_GetKeyboardState gives it, does not
// change.
void SdlTestKey(const char *keyName, bool down, unsigned flags)
{
    SDL_Event event;
    SDL_zero(event);
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    // A name SDL does not know gives SDL_SCANCODE_UNKNOWN, and the event is queued all the same.
    event.key.keysym.scancode = SDL_GetScancodeFromName(keyName);
    // The keycode follows from the scancode through the current keyboard layout.
    event.key.keysym.sym = SDL_GetKeyFromScancode(event.key.keysym.scancode);
    event.key.repeat = (flags & SDLTEST_KEY_REPEAT) ? 1 : 0;
    event.key.keysym.mod = (Uint16)(((flags & SDLTEST_KEY_ALT) ? KMOD_LALT : 0) |
                                    ((flags & SDLTEST_KEY_NUMLOCK) ? KMOD_NUM : 0));
    // SDL copies the event into its queue, so the local one may go out of scope.
    SDL_PushEvent(&event);
    // a wait for events watches the X connection, which an event queued here never reaches
    BackendWake();
}

bool SdlTestIsFullscreen(void)
{
    SDL_Window *window = VideoWindow();
    // SDL_WINDOW_FULLSCREEN_DESKTOP, which VideoSetFullscreen uses, contains this bit.
    return window && (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN);
}

uint32_t *SdlTestWindowPixels(int *width, int *height)
{
    SDL_SysWMinfo info;
    // SDL_GetWindowWMInfo fails unless the caller has filled in the version first.
    SDL_VERSION(&info.version);
    SDL_Window *window = VideoWindow();
    // The x11 member read below holds data only when the subsystem is X11.
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return nullptr;
    Display *display = info.info.x11.display;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, info.info.x11.window, &attributes))
        return nullptr;
    // The server answers a window it does not show whole (unmapped, minimised, partly off the screen) with
    // an error, which Xlib ends the process on.
    int left = 0, top = 0;
    Window child;
    // The window's place is translated to the root because its attributes give it relative to its
    // parent, which may be the window manager's frame. On a screen 1920 wide, a window 640 wide
    // may start at 1280 but not at 1281.
    if (attributes.map_state != IsViewable ||
        !XTranslateCoordinates(display, info.info.x11.window, attributes.root, 0, 0, &left, &top, &child) ||
        left < 0 || top < 0 || left + attributes.width > WidthOfScreen(attributes.screen) ||
        top + attributes.height > HeightOfScreen(attributes.screen))
        return nullptr;
    XImage *image = XGetImage(display, info.info.x11.window, 0, 0, (unsigned)attributes.width,
                              (unsigned)attributes.height, AllPlanes, ZPixmap);
    if (!image)
        return nullptr;
    uint32_t *pixels = (uint32_t *)malloc((size_t)attributes.width * (size_t)attributes.height * sizeof(uint32_t));
    // XGetPixel allows for the image's row padding and byte order; the copy is packed, width
    // pixels to a row, with the top byte cleared. When malloc fails the loop is skipped, the image
    // is still freed and null is returned.
    for (int y = 0; pixels && y < attributes.height; y++)
        for (int x = 0; x < attributes.width; x++)
            pixels[(size_t)y * attributes.width + x] = (uint32_t)XGetPixel(image, x, y) & 0xFFFFFF;
    XDestroyImage(image);
    *width = attributes.width;
    *height = attributes.height;
    return pixels;
}
