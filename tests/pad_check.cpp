// The game with a virtual pad on the real SDL2 window, its keys read as the main loop reads them: the pad
// moves the ship and fires, each control holds its key, pad and keyboard combine, unplugging lets go, and a
// paused game with a pad sleeps. Keys pressed and released across NumLock and Alt changes let go of what
// they held; every key of the key list reaches the program by its name.
// Needs a display: tests/e2e/gamepad.sh runs it in a session of its own. Exit status 1 if a check fails.
#include <stdio.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <thread>

#include "applib/frame_step.h"
#include "applib/game_keys.h"
#include "applib/input.h"
#include "applib/renderer.h"
#include "applib/window.h"
#include "game/game.h"
#include "platform/key_list.h"
#include "platform/sdl2/test_controls.h"
#include "platform/win32.h"

enum HeldBit {
    LEFT = GAME_KEY_LEFT,
    RIGHT = GAME_KEY_RIGHT,
    UP = GAME_KEY_UP,
    DOWN = GAME_KEY_DOWN,
    SPACE = GAME_KEY_SPACE,
    ENTER = 1 << 5,
};

static int failures;

static void Check(bool ok, const char *what)
{
    printf("%s: %s\n", ok ? "ok" : "FAILED", what);
    failures += ok ? 0 : 1;
}

// Key messages the game's queue has delivered so far.
static int keyMessages;

static int KeyMessagesSeen(void)
{
    return keyMessages;
}

static void Pump(void)
{
    // Twice: the first pass may only see a pad arrive, the second reads it.
    for (int pass = 0; pass < 2; pass++) {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_KEYDOWN || message.message == WM_KEYUP)
                keyMessages++;
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    }
}

// Frames as the main loop runs them while active, without the pacing.
static void RunFrames(int count, int *mostShots)
{
    for (int frame = 0; frame < count; frame++) {
        Pump();
        RunFrame(ReadInputKeys());
        InvalidateRect(mainWindow, nullptr, FALSE);
        int alive = 0;
        for (const Actor &shot : shots)
            alive += shot.alive ? 1 : 0;
        if (mostShots && alive > *mostShots)
            *mostShots = alive;
    }
}

// The game keys as the next frame would read them, and Enter as the keyboard holds it.
static unsigned HeldKeys(void)
{
    return ReadInputKeys() | ((GetAsyncKeyState(VK_RETURN) & 0x8000) ? ENTER : 0);
}

// One step on the pad or the keyboard, and every key that must be held after it.
struct InputStep {
    const char *what;
    bool keyboard;
    SdlTestPadControl control;
    const char *keyName;
    int value;
    unsigned held;
};

static const InputStep PAD_MAPPING[] = {
    {"D-pad left holds the left arrow", false, SDLTEST_PAD_DPAD_LEFT, nullptr, 1, LEFT},
    {"D-pad left let go", false, SDLTEST_PAD_DPAD_LEFT, nullptr, 0, 0},
    {"D-pad up holds the up arrow", false, SDLTEST_PAD_DPAD_UP, nullptr, 1, UP},
    {"D-pad down as well holds both", false, SDLTEST_PAD_DPAD_DOWN, nullptr, 1, UP | DOWN},
    {"D-pad up let go", false, SDLTEST_PAD_DPAD_UP, nullptr, 0, DOWN},
    {"D-pad down let go", false, SDLTEST_PAD_DPAD_DOWN, nullptr, 0, 0},
    {"stick left past a quarter holds the left arrow", false, SDLTEST_PAD_STICK_X, nullptr, -20000, LEFT},
    {"stick left short of a quarter holds nothing", false, SDLTEST_PAD_STICK_X, nullptr, -6000, 0},
    {"stick right holds the right arrow", false, SDLTEST_PAD_STICK_X, nullptr, 32767, RIGHT},
    {"stick up and right holds both", false, SDLTEST_PAD_STICK_Y, nullptr, -20000, UP | RIGHT},
    {"stick centred across", false, SDLTEST_PAD_STICK_X, nullptr, 0, UP},
    {"stick down holds the down arrow", false, SDLTEST_PAD_STICK_Y, nullptr, 32767, DOWN},
    {"stick centred", false, SDLTEST_PAD_STICK_Y, nullptr, 0, 0},
    {"right trigger pulled holds space", false, SDLTEST_PAD_RIGHT_TRIGGER, nullptr, 30000, SPACE},
    {"right trigger barely touched holds nothing", false, SDLTEST_PAD_RIGHT_TRIGGER, nullptr, 2000, 0},
    {"south button holds space", false, SDLTEST_PAD_SOUTH, nullptr, 1, SPACE},
    {"south button let go", false, SDLTEST_PAD_SOUTH, nullptr, 0, 0},
};

// A key goes up only once neither the pad nor the keyboard holds it, whichever lets go first.
static const InputStep PAD_AND_KEYBOARD[] = {
    {"pad holds right", false, SDLTEST_PAD_DPAD_RIGHT, nullptr, 1, RIGHT},
    {"keyboard holds right too", true, SDLTEST_PAD_SOUTH, "Right", 1, RIGHT},
    {"pad lets go, the keyboard still holds right", false, SDLTEST_PAD_DPAD_RIGHT, nullptr, 0, RIGHT},
    {"keyboard lets go of right", true, SDLTEST_PAD_SOUTH, "Right", 0, 0},
    {"keyboard holds space", true, SDLTEST_PAD_SOUTH, "Space", 1, SPACE},
    {"pad's south button holds it too", false, SDLTEST_PAD_SOUTH, nullptr, 1, SPACE},
    {"keyboard lets go, the pad still holds space", true, SDLTEST_PAD_SOUTH, "Space", 0, SPACE},
    {"pad lets go of space", false, SDLTEST_PAD_SOUTH, nullptr, 0, 0},
};

// A release lets go of what its press held, whatever NumLock or Alt did while the key was down.
static const struct KeyStep {
    const char *what;
    const char *keyName;
    bool down;
    unsigned flags;
    unsigned held;
} RELEASE_WHAT_WAS_PRESSED[] = {
    {"keypad 6 with NumLock off holds the right arrow", "Keypad 6", true, 0, RIGHT},
    {"its repeat once NumLock is on still holds it", "Keypad 6", true, SDLTEST_KEY_NUMLOCK | SDLTEST_KEY_REPEAT,
     RIGHT},
    {"its release with NumLock on lets go of the right arrow", "Keypad 6", false, SDLTEST_KEY_NUMLOCK, 0},
    {"keypad 8 with NumLock on holds nothing", "Keypad 8", true, SDLTEST_KEY_NUMLOCK, 0},
    {"its repeat once NumLock is off holds nothing", "Keypad 8", true, SDLTEST_KEY_REPEAT, 0},
    {"its release with NumLock off holds nothing", "Keypad 8", false, 0, 0},
    {"Enter holds Enter", "Return", true, 0, ENTER},
    {"its repeat once Alt is down still holds Enter", "Return", true, SDLTEST_KEY_ALT | SDLTEST_KEY_REPEAT, ENTER},
    {"its release with Alt down lets go of Enter", "Return", false, SDLTEST_KEY_ALT, 0},
};

static void RunKeySteps(void)
{
    for (const KeyStep &step : RELEASE_WHAT_WAS_PRESSED) {
        SdlTestKey(step.keyName, step.down, step.flags);
        Pump();
        char what[160];
        snprintf(what, sizeof what, "%s (held 0x%02X, want 0x%02X)", step.what, HeldKeys(), step.held);
        Check(HeldKeys() == step.held, what);
    }
    Check(!SdlTestIsFullscreen(), "a repeat of Enter with Alt down does not toggle fullscreen");
}

// Every key of the list by its name, as SDL names it, with NumLock off and on: down, GetAsyncKeyState has
// its virtual key (the keypad's as NumLock makes it) down, and the generic key of a side's modifier; up,
// neither. F11 is the window's, which never reaches the program.
static void RunNamedKeys(void)
{
    int failed = 0, tried = 0;
    for (const KeyEntry &key : KEY_LIST) {
        if (!key.name || key.virtualKey == VK_F11)
            continue;
        for (unsigned flags : {0u, (unsigned)SDLTEST_KEY_NUMLOCK}) {
            int virtualKey = key.numLockOffKey && !(flags & SDLTEST_KEY_NUMLOCK) ? key.numLockOffKey : key.virtualKey;
            int generic = virtualKey == VK_LSHIFT || virtualKey == VK_RSHIFT       ? VK_SHIFT
                          : virtualKey == VK_LCONTROL || virtualKey == VK_RCONTROL ? VK_CONTROL
                          : virtualKey == VK_LMENU || virtualKey == VK_RMENU       ? VK_MENU
                                                                                   : virtualKey;
            tried++;
            SdlTestKey(key.name, true, flags);
            Pump();
            bool down = (GetAsyncKeyState(virtualKey) & 0x8000) && (GetAsyncKeyState(generic) & 0x8000);
            SdlTestKey(key.name, false, flags);
            Pump();
            bool up = !(GetAsyncKeyState(virtualKey) & 0x8000) && !(GetAsyncKeyState(generic) & 0x8000);
            if (!down || !up) {
                printf("  %s (NumLock %s): VK 0x%02X %s\n", key.name, flags ? "on" : "off", virtualKey,
                       down ? "stays down" : "not down");
                failed++;
            }
        }
    }
    char what[120];
    snprintf(what, sizeof what, "every named key reaches GetAsyncKeyState by its SDL name (%d of %d presses)",
             tried - failed, tried);
    Check(failed == 0 && tried > 150, what);
}

static void RunSteps(const InputStep *steps, size_t count)
{
    for (size_t i = 0; i < count; i++) {
        const InputStep &step = steps[i];
        if (step.keyboard)
            SdlTestKey(step.keyName, step.value != 0, 0);
        else
            SdlTestPad(step.control, step.value);
        Pump();
        char what[160];
        snprintf(what, sizeof what, "%s (held 0x%02X, want 0x%02X)", step.what, HeldKeys(), step.held);
        Check(HeldKeys() == step.held, what);
    }
}

static double Seconds(const struct timeval &time)
{
    return (double)time.tv_sec + (double)time.tv_usec / 1e6;
}

// The processor time the paused main loop takes over about three seconds, as a share of one core.
// WaitMessage sleeps until an event comes: a key pressed from another thread ends the wait.
static double PausedShareOfCore(void)
{
    std::thread waker([] {
        sleep(3);
        SdlTestKey("Left", true, 0);
        SdlTestKey("Left", false, 0);
    });
    struct rusage before, after;
    struct timespec start, now;
    getrusage(RUSAGE_SELF, &before);
    clock_gettime(CLOCK_MONOTONIC, &start);
    double elapsed = 0;
    while (elapsed < 3.0) {
        Pump();
        WaitMessage();
        clock_gettime(CLOCK_MONOTONIC, &now);
        elapsed = (double)(now.tv_sec - start.tv_sec) + (double)(now.tv_nsec - start.tv_nsec) / 1e9;
    }
    getrusage(RUSAGE_SELF, &after);
    waker.join();
    Pump();
    double used = Seconds(after.ru_utime) - Seconds(before.ru_utime) + Seconds(after.ru_stime) -
                  Seconds(before.ru_stime);
    return used / elapsed;
}

int main(void)
{
    // Each line as it is decided, also when the run is stopped.
    setvbuf(stdout, nullptr, _IOLBF, 0);
    HWND window = CreateMainWindow(nullptr, SW_SHOWDEFAULT);
    Check(window != nullptr, "the game's window opens");
    if (!window)
        return 1;
    InitRenderer(window);
    RunFrames(30, nullptr);
    Check(HeldKeys() == 0, "no key is held before a pad is plugged in");

    // plugged in while the game runs; held right and south move the ship and fire
    Check(SdlTestAttachPad(), "a virtual pad is plugged in");
    Pump();
    int startX = player.x;
    int mostShots = 0;
    SdlTestPad(SDLTEST_PAD_DPAD_RIGHT, 1);
    SdlTestPad(SDLTEST_PAD_SOUTH, 1);
    RunFrames(60, &mostShots);
    char what[160];
    snprintf(what, sizeof what, "D-pad right moves the ship right (x %d to %d)", startX, player.x);
    Check(player.x > startX, what);
    snprintf(what, sizeof what, "the south button fires (up to %d shots alive)", mostShots);
    Check(mostShots > 0, what);
    SdlTestPad(SDLTEST_PAD_DPAD_RIGHT, 0);
    SdlTestPad(SDLTEST_PAD_SOUTH, 0);
    Pump();
    Check(HeldKeys() == 0, "letting go of the pad lets go of the keys");

    RunSteps(PAD_MAPPING, sizeof PAD_MAPPING / sizeof PAD_MAPPING[0]);
    RunSteps(PAD_AND_KEYBOARD, sizeof PAD_AND_KEYBOARD / sizeof PAD_AND_KEYBOARD[0]);
    RunKeySteps();
    RunNamedKeys();

    // More key events waiting than one pump takes, as in a flood: the keys end as SDL's keyboard state holds
    // them. These are queued past the keyboard, which never saw space go down; the last of them presses it.
    for (int i = 0; i <= 3000; i++)
        SdlTestKey("Space", i % 2 == 0, 0);
    Pump();
    Check(HeldKeys() == 0, "a flood of queued key events leaves space as the keyboard has it: up");

    // unplugging a pad lets go of what it held; plugging one in again works
    SdlTestPad(SDLTEST_PAD_DPAD_UP, 1);
    Pump();
    Check(HeldKeys() == UP, "a pad holds up before it is unplugged");
    SdlTestDetachPad();
    Pump();
    Check(HeldKeys() == 0, "unplugging the pad lets go of up");
    Check(SdlTestAttachPad(), "a pad is plugged in again");
    Pump();
    SdlTestPad(SDLTEST_PAD_DPAD_LEFT, 1);
    Pump();
    Check(HeldKeys() == LEFT, "the pad plugged in again holds left");
    SdlTestPad(SDLTEST_PAD_DPAD_LEFT, 0);
    Pump();

    // the fullscreen keys are the window's, never the game's; Enter alone is a key of the game
    static const struct {
        const char *what;
        const char *keyName;
        unsigned flags;
        bool reachesGame;
    } FULLSCREEN_KEYS[] = {
        {"Alt+Enter does not reach the game", "Return", SDLTEST_KEY_ALT, false},
        {"Alt+Enter again does not reach the game", "Return", SDLTEST_KEY_ALT, false},
        {"F11 does not reach the game", "F11", 0, false},
        {"F11 again does not reach the game", "F11", 0, false},
        {"Enter alone reaches the game", "Return", 0, true},
    };
    for (const auto &key : FULLSCREEN_KEYS) {
        int messagesBefore = KeyMessagesSeen();
        SdlTestKey(key.keyName, true, key.flags);
        Pump();
        bool held = (GetAsyncKeyState(VK_RETURN) & 0x8000) != 0;
        SdlTestKey(key.keyName, false, key.flags);
        Pump();
        Check((held || KeyMessagesSeen() != messagesBefore) == key.reachesGame, key.what);
    }

    // paused with a pad attached, the loop sleeps in WaitMessage
    double share = PausedShareOfCore();
    snprintf(what, sizeof what, "paused with a pad attached: %.3f %% of a core (under 1 %%)", share * 100);
    Check(share < 0.01, what);

    SdlTestDetachPad();
    DestroyWindow(window);
    return failures ? 1 : 0;
}
