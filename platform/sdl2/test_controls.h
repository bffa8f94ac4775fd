// Test controls of the SDL2 backend for programs that drive the real window: a virtual game controller
// (SDL's virtual joystick) and keys pushed through SDL's own event queue.
#ifndef VEKMORA_PLATFORM_SDL2_TEST_CONTROLS_H
#define VEKMORA_PLATFORM_SDL2_TEST_CONTROLS_H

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

// Queues a key press or release as the keyboard would, by SDL's name of the key ("Right", "Space"),
// with Alt held or not.
void SdlTestKey(const char *keyName, bool down, bool alt);

#endif
