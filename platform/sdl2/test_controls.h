// Test controls of the SDL2 backend for programs that drive the real window: a virtual game controller
// (SDL's virtual joystick) and keys pushed through SDL's own event queue.
#ifndef VEKMORA_PLATFORM_SDL2_TEST_CONTROLS_H
#define VEKMORA_PLATFORM_SDL2_TEST_CONTROLS_H

#include <stdint.h>

// The controls of the virtual pad, named as a standard game controller's.
enum SdlTestPadControl {
    SDLTEST_PAD_SOUTH,
    SDLTEST_PAD_DPAD_LEFT,
    SDLTEST_PAD_DPAD_RIGHT,
    SDLTEST_PAD_DPAD_UP,
    SDLTEST_PAD_DPAD_DOWN,
    SDLTEST_PAD_STICK_X,
    SDLTEST_PAD_STICK_Y,
    SDLTEST_PAD_RIGHT_TRIGGER,
};

// Plugs in a virtual pad once SDL's video has started (after the window opened); false if SDL refuses.
// The next pump sees it arrive.
bool SdlTestAttachPad(void);

// Unplugs the virtual pad.
void SdlTestDetachPad(void);

// Presses (value 1) or releases (0) a button, or moves an axis (-32768..32767, the trigger 0..32767).
// The next pump reads it.
void SdlTestPad(SdlTestPadControl control, int value);

// What a queued key event says besides the key, as bits.
enum SdlTestKeyFlag {
    SDLTEST_KEY_ALT = 1 << 0,
    SDLTEST_KEY_NUMLOCK = 1 << 1,
    // The keyboard's repeat of a key held down.
    SDLTEST_KEY_REPEAT = 1 << 2,
};

// Queues a key press or release as the keyboard would, by SDL's name of the key ("Right", "Keypad 6"),
// with SdlTestKeyFlag bits: Alt held, NumLock on, a repeat.
void SdlTestKey(const char *keyName, bool down, unsigned flags);

// Whether the window is in fullscreen.
bool SdlTestIsFullscreen(void);

// The window's pixels as the X server holds them, 0x00RRGGBB, top row first, in memory the caller frees;
// their size in *width and *height. Null where they cannot be read.
uint32_t *SdlTestWindowPixels(int *width, int *height);

#endif
