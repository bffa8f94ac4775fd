// The keys a frame reads: the keyboard's physical state and XInput's pads through the controls in effect
// (the defaults, or a controls text's remapping and fire toggle), merged, with the headless backend's keys
// and the pads a backend reports.
#include <gtest/gtest.h>
#include <string.h>

#include <initializer_list>
#include <vector>

#include "applib/controls.h"
#include "applib/game_keys.h"
#include "applib/input.h"
#include "base/program_options.h"
#include "platform/core/pads.h"
#include "platform/headless/headless.h"
#include "platform/win32.h"
#include "test_window_fixture.h"

// A pad's controls; a place without one in a case is empty.
struct PadAt {
    int place;
    XINPUT_GAMEPAD gamepad;
};

static XINPUT_GAMEPAD Buttons(WORD buttons)
{
    return XINPUT_GAMEPAD{buttons, 0, 0, 0, 0, 0, 0};
}

static XINPUT_GAMEPAD LeftStick(SHORT x, SHORT y)
{
    return XINPUT_GAMEPAD{0, 0, 0, x, y, 0, 0};
}

static XINPUT_GAMEPAD Triggers(BYTE left, BYTE right)
{
    return XINPUT_GAMEPAD{0, left, right, 0, 0, 0, 0};
}

static XINPUT_GAMEPAD RightStick(SHORT x, SHORT y)
{
    return XINPUT_GAMEPAD{0, 0, 0, 0, 0, x, y};
}

// Takes every waiting message, so that the keys pressed so far have reached the subset.
static void Pump(void)
{
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    }
}

// A window to queue the keys for; every key pressed and every pad reported is gone again after each test.
class Input : public TestWindow {
protected:
    std::vector<int> pressed;

    void Press(std::initializer_list<int> keys)
    {
        for (int key : keys) {
            HeadlessPressKey(key);
            pressed.push_back(key);
        }
    }

    static void ReportPads(std::initializer_list<PadAt> pads)
    {
        for (int place = 0; place < XUSER_MAX_COUNT; place++)
            CorePadEvent(place, nullptr);
        for (const PadAt &pad : pads)
            CorePadEvent(pad.place, &pad.gamepad);
    }

    void TearDown() override
    {
        for (int key : pressed)
            HeadlessReleaseKey(key);
        Pump();
        ReportPads({});
        TestWindow::TearDown();
    }
};

struct InputCase {
    const char *name;
    std::initializer_list<int> keys;
    std::initializer_list<PadAt> pads;
    uint8_t held;
};

static const InputCase INPUT_CASES[] = {
    {"nothing held", {}, {}, 0},
    {"the arrows and space", {VK_LEFT, VK_UP, VK_SPACE}, {}, GAME_KEY_LEFT | GAME_KEY_UP | GAME_KEY_SPACE},
    {"right and down", {VK_RIGHT, VK_DOWN}, {}, GAME_KEY_RIGHT | GAME_KEY_DOWN},
    {"keys the game does not read", {'A', 'P', VK_RETURN, VK_SHIFT}, {}, 0},
    {"the D-pad", {},
     {{0, Buttons(XINPUT_GAMEPAD_DPAD_LEFT | XINPUT_GAMEPAD_DPAD_RIGHT | XINPUT_GAMEPAD_DPAD_UP |
                  XINPUT_GAMEPAD_DPAD_DOWN)}},
     GAME_KEY_LEFT | GAME_KEY_RIGHT | GAME_KEY_UP | GAME_KEY_DOWN},
    {"the D-pad up alone", {}, {{0, Buttons(XINPUT_GAMEPAD_DPAD_UP)}}, GAME_KEY_UP},
    {"A fires", {}, {{0, Buttons(XINPUT_GAMEPAD_A)}}, GAME_KEY_SPACE},
    {"the other buttons hold nothing", {},
     {{0, Buttons(XINPUT_GAMEPAD_B | XINPUT_GAMEPAD_X | XINPUT_GAMEPAD_Y | XINPUT_GAMEPAD_START |
                  XINPUT_GAMEPAD_BACK | XINPUT_GAMEPAD_LEFT_SHOULDER | XINPUT_GAMEPAD_RIGHT_SHOULDER |
                  XINPUT_GAMEPAD_LEFT_THUMB | XINPUT_GAMEPAD_RIGHT_THUMB)}},
     0},
    {"stick right at a quarter holds nothing", {}, {{0, LeftStick(8192, 0)}}, 0},
    {"stick right just past a quarter", {}, {{0, LeftStick(8193, 0)}}, GAME_KEY_RIGHT},
    {"stick left at a quarter holds nothing", {}, {{0, LeftStick(-8192, 0)}}, 0},
    {"stick left just past a quarter", {}, {{0, LeftStick(-8193, 0)}}, GAME_KEY_LEFT},
    {"stick all the way left and right", {}, {{0, LeftStick(-32768, 0)}, {1, LeftStick(32767, 0)}},
     GAME_KEY_LEFT | GAME_KEY_RIGHT},
    {"stick up is y upwards", {}, {{0, LeftStick(0, 8193)}}, GAME_KEY_UP},
    {"stick down", {}, {{0, LeftStick(0, -8193)}}, GAME_KEY_DOWN},
    {"stick up at a quarter holds nothing", {}, {{0, LeftStick(0, 8192)}}, 0},
    {"stick up and left together", {}, {{0, LeftStick(-20000, 20000)}}, GAME_KEY_LEFT | GAME_KEY_UP},
    {"the right stick holds nothing", {}, {{0, RightStick(-32768, 32767)}}, 0},
    {"right trigger at its threshold holds nothing", {}, {{0, Triggers(0, 30)}}, 0},
    {"right trigger just past its threshold", {}, {{0, Triggers(0, 31)}}, GAME_KEY_SPACE},
    {"right trigger pulled all the way", {}, {{0, Triggers(0, 255)}}, GAME_KEY_SPACE},
    {"the left trigger holds nothing", {}, {{0, Triggers(255, 0)}}, 0},
    {"the fourth pad counts", {}, {{3, Buttons(XINPUT_GAMEPAD_DPAD_DOWN)}}, GAME_KEY_DOWN},
    {"two pads together", {}, {{0, Buttons(XINPUT_GAMEPAD_DPAD_LEFT)}, {2, Buttons(XINPUT_GAMEPAD_A)}},
     GAME_KEY_LEFT | GAME_KEY_SPACE},
    {"keyboard and pad on one key", {VK_RIGHT}, {{0, Buttons(XINPUT_GAMEPAD_DPAD_RIGHT)}}, GAME_KEY_RIGHT},
    {"keyboard and pad on different keys", {VK_SPACE}, {{1, LeftStick(0, -32768)}}, GAME_KEY_SPACE | GAME_KEY_DOWN},
};

class InputCases : public Input, public ::testing::WithParamInterface<InputCase> {};

TEST_P(InputCases, ReadAsTheGameKeys)
{
    const InputCase &c = GetParam();
    Press(c.keys);
    Pump();
    ReportPads(c.pads);
    EXPECT_EQ(ReadInputKeys(), c.held) << c.name;
}
INSTANTIATE_TEST_SUITE_P(Cases, InputCases, ::testing::ValuesIn(INPUT_CASES));

// One thing changes at each step; the keys held after it.
struct InputStep {
    const char *what;
    void (*change)(void);
    uint8_t held;
};

static void PadRight(void)
{
    XINPUT_GAMEPAD gamepad = Buttons(XINPUT_GAMEPAD_DPAD_RIGHT);
    CorePadEvent(0, &gamepad);
}
static void PadLetGo(void)
{
    XINPUT_GAMEPAD gamepad = Buttons(0);
    CorePadEvent(0, &gamepad);
}
static void PadUnplugged(void) { CorePadEvent(0, nullptr); }
static void PadUpInPlaceTwo(void)
{
    XINPUT_GAMEPAD gamepad = LeftStick(0, 32767);
    CorePadEvent(2, &gamepad);
}
static void PadInPlaceTwoUnplugged(void) { CorePadEvent(2, nullptr); }
static void KeyRightDown(void) { HeadlessPressKey(VK_RIGHT); }
static void KeyRightUp(void) { HeadlessReleaseKey(VK_RIGHT); }
static void FocusLost(void) { HeadlessSetActive(false); }
static void FocusBack(void) { HeadlessSetActive(true); }

// A key stays held while the keyboard or a pad holds it, whichever lets go first; a pad that goes lets go
// of what it held; a pad held while the focus is away is seen when it is back.
static const InputStep STEPS[] = {
    {"pad holds right", PadRight, GAME_KEY_RIGHT},
    {"keyboard holds right too", KeyRightDown, GAME_KEY_RIGHT},
    {"pad lets go, the keyboard still holds right", PadLetGo, GAME_KEY_RIGHT},
    {"pad holds right again", PadRight, GAME_KEY_RIGHT},
    {"keyboard lets go, the pad still holds right", KeyRightUp, GAME_KEY_RIGHT},
    {"the focus goes", FocusLost, GAME_KEY_RIGHT},
    {"the focus is back, the pad still holds right", FocusBack, GAME_KEY_RIGHT},
    {"a second pad holds up", PadUpInPlaceTwo, GAME_KEY_RIGHT | GAME_KEY_UP},
    {"the first pad is unplugged holding right", PadUnplugged, GAME_KEY_UP},
    {"the second is unplugged holding up", PadInPlaceTwoUnplugged, 0},
    {"a pad plugged in again holds right", PadRight, GAME_KEY_RIGHT},
    {"and lets go", PadLetGo, 0},
};

TEST_F(Input, KeyboardAndPadsOverTime)
{
    for (const InputStep &step : STEPS) {
        step.change();
        Pump();
        EXPECT_EQ(ReadInputKeys(), step.held) << step.what;
    }
    ReportPads({});
}

// A message no one sends: peeking for it reads the system's events and takes nothing.
static const UINT NO_MESSAGE = 0x7FFF;

// The keyboard counts as it is, not as the messages taken so far have it, nor as a full queue kept it.
TEST_F(Input, KeysReadAsTheKeyboardHoldsThem)
{
    HeadlessPressKey(VK_LEFT);
    MSG message;
    ASSERT_FALSE(PeekMessageA(&message, nullptr, NO_MESSAGE, NO_MESSAGE, PM_NOREMOVE));
    EXPECT_EQ(GetKeyState(VK_LEFT) & 0x80, 0) << "its message is still waiting";
    EXPECT_EQ(ReadInputKeys(), GAME_KEY_LEFT);
    HeadlessReleaseKey(VK_LEFT);
    Pump();
    EXPECT_EQ(ReadInputKeys(), 0);

    // Taps enough to fill the queue, which then has no room for the press of space.
    for (int i = 0; i < 5000; i++) {
        HeadlessPressKey('A' + i % 26);
        HeadlessReleaseKey('A' + i % 26);
    }
    HeadlessPressKey(VK_SPACE);
    Pump();
    EXPECT_EQ(GetKeyState(VK_SPACE) & 0x80, 0) << "the queue had room for the press";
    EXPECT_EQ(ReadInputKeys(), GAME_KEY_SPACE);
    HeadlessReleaseKey(VK_SPACE);
    Pump();
    EXPECT_EQ(ReadInputKeys(), 0);
}

// XInput's contract as the subset keeps it: four places, the packet number moving with each change only.
TEST_F(Input, XInputStateOfEachPlace)
{
    XINPUT_STATE state;
    EXPECT_EQ(XInputGetState(0, &state), ERROR_DEVICE_NOT_CONNECTED);
    EXPECT_EQ(XInputGetState(XUSER_MAX_COUNT, &state), ERROR_DEVICE_NOT_CONNECTED);
    XINPUT_GAMEPAD gamepad = LeftStick(-100, 200);
    CorePadEvent(1, &gamepad);
    ASSERT_EQ(XInputGetState(1, &state), ERROR_SUCCESS);
    EXPECT_EQ(state.Gamepad.sThumbLX, -100);
    EXPECT_EQ(state.Gamepad.sThumbLY, 200);
    DWORD first = state.dwPacketNumber;
    CorePadEvent(1, &gamepad);
    ASSERT_EQ(XInputGetState(1, &state), ERROR_SUCCESS);
    EXPECT_EQ(state.dwPacketNumber, first) << "nothing changed";
    gamepad.wButtons = XINPUT_GAMEPAD_B;
    CorePadEvent(1, &gamepad);
    ASSERT_EQ(XInputGetState(1, &state), ERROR_SUCCESS);
    EXPECT_NE(state.dwPacketNumber, first);
    EXPECT_EQ(state.Gamepad.wButtons, XINPUT_GAMEPAD_B);
    CorePadEvent(1, nullptr);
    EXPECT_EQ(XInputGetState(1, &state), ERROR_DEVICE_NOT_CONNECTED);
    // Reached as the program reaches it: only XInput's names give a module.
    EXPECT_EQ(LoadLibraryA("user32.dll"), nullptr);
    HMODULE module = LoadLibraryA("XInput9_1_0.DLL");
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(module, LoadLibraryA("xinput1_4.dll"));
    EXPECT_EQ(GetProcAddress(module, "XInputEnable"), nullptr);
    EXPECT_NE(GetProcAddress(module, "XInputGetState"), nullptr);
}

// The controls a text gives, in effect; it has no bad line.
static void ApplyText(const char *text)
{
    static ControlsReader reader;
    BeginControls(&reader, OPTION_LINUX);
    ReadControls(&reader, text, strlen(text));
    FinishControls(&reader);
    ASSERT_EQ(reader.problemCount, 0) << text;
    ApplyControls(reader.layout);
}

// Each case under its own controls; the defaults again after it.
class Remapped : public Input {
protected:
    void TearDown() override
    {
        ApplyControls(DefaultControls());
        Input::TearDown();
    }
};

struct RemapCase {
    const char *name;
    const char *controls;
    std::initializer_list<int> keys;
    std::initializer_list<PadAt> pads;
    uint8_t held;
};

static const char FIRE_J_RIGHT_D[] = "fire = J\nright = D\n";

static const RemapCase REMAP_CASES[] = {
    {"D is right", FIRE_J_RIGHT_D, {'D'}, {}, GAME_KEY_RIGHT},
    {"the right arrow is nothing", FIRE_J_RIGHT_D, {VK_RIGHT}, {}, 0},
    {"J fires", FIRE_J_RIGHT_D, {'J'}, {}, GAME_KEY_SPACE},
    {"space is nothing", FIRE_J_RIGHT_D, {VK_SPACE}, {}, 0},
    {"the other arrows stay", FIRE_J_RIGHT_D, {VK_LEFT, VK_UP, VK_DOWN}, {},
     GAME_KEY_LEFT | GAME_KEY_UP | GAME_KEY_DOWN},
    {"the pads keep theirs", FIRE_J_RIGHT_D, {}, {{0, Buttons(XINPUT_GAMEPAD_DPAD_RIGHT | XINPUT_GAMEPAD_A)}},
     GAME_KEY_RIGHT | GAME_KEY_SPACE},
    {"one side's shift", "left = Left Shift\n", {VK_LSHIFT}, {}, GAME_KEY_LEFT},
    {"not the other side's", "left = Left Shift\n", {VK_RSHIFT}, {}, 0},
    {"the keypad's 8 with NumLock on", "up = Keypad 8\n", {VK_NUMPAD8}, {}, GAME_KEY_UP},
    {"the up arrow is not the keypad's 8", "up = Keypad 8\n", {VK_UP}, {}, 0},
    {"a sign", "down = ;\n", {VK_OEM_1}, {}, GAME_KEY_DOWN},
    {"several keys for one action", "fire = J K Return\n", {VK_RETURN}, {}, GAME_KEY_SPACE},
    {"a pad's X fires", "fire = pad:x\n", {}, {{1, Buttons(XINPUT_GAMEPAD_X)}}, GAME_KEY_SPACE},
    {"its A no longer does", "fire = pad:x\n", {}, {{1, Buttons(XINPUT_GAMEPAD_A)}}, 0},
    {"space still does", "fire = pad:x\n", {VK_SPACE}, {}, GAME_KEY_SPACE},
    {"the right stick up", "up = pad:right-stick-up\n", {}, {{0, RightStick(0, 8193)}}, GAME_KEY_UP},
    {"the right stick at a quarter", "up = pad:right-stick-up\n", {}, {{0, RightStick(0, 8192)}}, 0},
    {"the left stick up no longer", "up = pad:right-stick-up\n", {}, {{0, LeftStick(0, 32767)}}, 0},
    {"the left trigger past its threshold", "fire = pad:left-trigger\n", {}, {{0, Triggers(31, 0)}}, GAME_KEY_SPACE},
    {"a shoulder moved to left", "left = pad:left-shoulder\n", {},
     {{0, Buttons(XINPUT_GAMEPAD_LEFT_SHOULDER | XINPUT_GAMEPAD_DPAD_LEFT)}}, GAME_KEY_LEFT},
    {"wasd", "preset = wasd\n", {'W', 'A'}, {}, GAME_KEY_UP | GAME_KEY_LEFT},
    {"wasd frees the arrows", "preset = wasd\n", {VK_UP, VK_LEFT, VK_RIGHT, VK_DOWN}, {}, 0},
    {"left-hand fires with the left shift", "preset = left-hand\n", {VK_LSHIFT}, {}, GAME_KEY_SPACE},
    {"right-hand", "preset = right-hand\n", {'I', 'L', VK_OEM_1}, {}, GAME_KEY_UP | GAME_KEY_RIGHT | GAME_KEY_SPACE},
};

class RemapCases : public Remapped, public ::testing::WithParamInterface<RemapCase> {};

TEST_P(RemapCases, ReadAsTheGameKeys)
{
    const RemapCase &c = GetParam();
    ApplyText(c.controls);
    Press(c.keys);
    Pump();
    ReportPads(c.pads);
    EXPECT_EQ(ReadInputKeys(), c.held) << c.name;
}
INSTANTIATE_TEST_SUITE_P(Cases, RemapCases, ::testing::ValuesIn(REMAP_CASES));

static void JDown(void) { HeadlessPressKey('J'); }
static void JUp(void) { HeadlessReleaseKey('J'); }
static void Nothing(void) {}
static void PadFire(void)
{
    XINPUT_GAMEPAD gamepad = Buttons(XINPUT_GAMEPAD_A);
    CorePadEvent(0, &gamepad);
}
static void PadLetGoOfFire(void) { PadLetGo(); }
static void KeyLeftDown(void) { HeadlessPressKey(VK_LEFT); }
static void KeyLeftUp(void) { HeadlessReleaseKey(VK_LEFT); }

// Frame by frame with the toggle: a press of any fire control starts firing, which lasts until the next
// press; letting go does nothing, and the other keys are held as they are.
static const InputStep TOGGLE_STEPS[] = {
    {"nothing yet", Nothing, 0},
    {"J pressed: firing", JDown, GAME_KEY_SPACE},
    {"J held", Nothing, GAME_KEY_SPACE},
    {"J let go: still firing", JUp, GAME_KEY_SPACE},
    {"a frame later", Nothing, GAME_KEY_SPACE},
    {"left held meanwhile", KeyLeftDown, GAME_KEY_SPACE | GAME_KEY_LEFT},
    {"left let go", KeyLeftUp, GAME_KEY_SPACE},
    {"J pressed again: no more firing", JDown, 0},
    {"J let go", JUp, 0},
    {"the pad's A pressed: firing", PadFire, GAME_KEY_SPACE},
    {"J pressed while A is held: no new press", JDown, GAME_KEY_SPACE},
    {"A let go, J still held", PadLetGoOfFire, GAME_KEY_SPACE},
    {"J let go", JUp, GAME_KEY_SPACE},
    {"A pressed: no more firing", PadFire, 0},
    {"A let go", PadLetGoOfFire, 0},
};

TEST_F(Remapped, FireToggleOverFrames)
{
    ApplyText("fire = J\nfire-toggle = yes\n");
    for (const InputStep &step : TOGGLE_STEPS) {
        step.change();
        Pump();
        EXPECT_EQ(ReadInputKeys(), step.held) << step.what;
    }
    // controls put in effect again stop the firing
    JDown();
    Pump();
    EXPECT_EQ(ReadInputKeys(), GAME_KEY_SPACE);
    ApplyText("fire = J\nfire-toggle = yes\n");
    EXPECT_EQ(ReadInputKeys(), 0) << "J held since before: no press";
    JUp();
    Pump();
    ReportPads({});
}

// A key of one side holds the generic key while either side is down, as GetAsyncKeyState tells them on
// Windows; the messages name the generic key.
TEST_F(Input, EachSideOfAModifier)
{
    HeadlessPressKey(VK_LSHIFT);
    Pump();
    EXPECT_NE(GetAsyncKeyState(VK_LSHIFT) & 0x8000, 0);
    EXPECT_NE(GetAsyncKeyState(VK_SHIFT) & 0x8000, 0);
    EXPECT_EQ(GetAsyncKeyState(VK_RSHIFT) & 0x8000, 0);
    EXPECT_NE(GetKeyState(VK_SHIFT) & 0x80, 0) << "the message names VK_SHIFT";
    HeadlessPressKey(VK_RSHIFT);
    HeadlessReleaseKey(VK_LSHIFT);
    Pump();
    EXPECT_NE(GetAsyncKeyState(VK_SHIFT) & 0x8000, 0) << "the right one still holds it";
    HeadlessReleaseKey(VK_RSHIFT);
    HeadlessPressKey(VK_RCONTROL);
    Pump();
    EXPECT_EQ(GetAsyncKeyState(VK_SHIFT) & 0x8000, 0);
    EXPECT_NE(GetAsyncKeyState(VK_CONTROL) & 0x8000, 0);
    HeadlessReleaseKey(VK_RCONTROL);
    Pump();
    EXPECT_EQ(GetAsyncKeyState(VK_CONTROL) & 0x8000, 0);
    // the places of a US keyboard: the subset's layout
    EXPECT_EQ(MapVirtualKeyA(0x24, MAPVK_VSC_TO_VK), (UINT)'J');
    EXPECT_EQ(MapVirtualKeyA(0x27, MAPVK_VSC_TO_VK), (UINT)VK_OEM_1);
    EXPECT_EQ(MapVirtualKeyA(0x24, 0), 0u);
    EXPECT_EQ(MapVirtualKeyA(0x7F, MAPVK_VSC_TO_VK), 0u);
}
