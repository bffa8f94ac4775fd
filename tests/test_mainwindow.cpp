// The main window: geometry from the metrics, the registration-failure box, the procedure's message table.
#include <gtest/gtest.h>
#include <string.h>

#include "applib/names.h"
#include "applib/renderer.h"
#include "applib/window.h"
#include "base/program_options.h"
#include "platform/headless/headless.h"
#include "test_winmain_child.h"

namespace {

// Drives the main window's creation, its message procedure and the search for a running instance
// against the headless platform, and compares what they leave behind with fixed expectations. Each
// test hands RunInChild a scenario function and a zeroed result struct; the scenario makes the
// Win32 calls and stores plain values, and the expectations are checked after it returns.
// Scenarios take no input but that struct, so the geometry test passes its case through a global
// set beforehand. Inside a scenario the order of calls matters, since window state, the message
// queue and active carry over from one step to the next.
struct GeometryCase {
    int caption;
    int screenWidth;
    int screenHeight;
    int frameWidth;
    int frameHeight;
    int outerWidth;
    int outerHeight;
    int left;
    int top;
};

struct Placement {
    bool created;
    int outerWidth;
    int outerHeight;
    int left;
    int top;
    int clientWidth;
    int clientHeight;
    bool visible;
    bool textInput;
    char title[32];
};

// Input of CreateWithMetrics, whose signature has room for the results alone. It must be assigned
// before RunInChild is called.
GeometryCase currentGeometry;

void CreateWithMetrics(Placement &out)
{
    // The metrics go in before CreateMainWindow, because the window's size and position are worked
    // out from them.
    HeadlessSetSystemMetric(SM_CYCAPTION, currentGeometry.caption);
    HeadlessSetSystemMetric(SM_CXSCREEN, currentGeometry.screenWidth);
    HeadlessSetSystemMetric(SM_CYSCREEN, currentGeometry.screenHeight);
    HeadlessSetSystemMetric(SM_CXDLGFRAME, currentGeometry.frameWidth);
    HeadlessSetSystemMetric(SM_CYDLGFRAME, currentGeometry.frameHeight);
    out.created = CreateMainWindow(TestInstance(), SW_SHOWDEFAULT) != nullptr;
    out.outerWidth = WindowOuterWidth();
    out.outerHeight = WindowOuterHeight();
    HeadlessWindowPlacement(&out.left, &out.top, &out.clientWidth, &out.clientHeight);
    out.visible = HeadlessWindowVisible();
    out.textInput = HeadlessTextInputEnabled();
    // Copying one byte less than the array leaves the last byte untouched; the caller's zeroed
    // struct makes it the terminator.
    strncpy(out.title, HeadlessWindowTitle(), sizeof out.title - 1);
}

// Centred, raised by half the caption rounded up, every division truncating toward zero.
TEST(MainWindow, GeometryFollowsTheMetrics)
{
    // First row traced: the width is 640 + 2 * 3 = 646 and the height 480 + 2 * 3 + 19 = 505. Left
    // is (1024 - 646) / 2 = 189. Top is (768 - 505) / 2 = 131, less (19 + 1) / 2 = 10, giving 121.
    // The client area stays 640 by 480 whatever the metrics.
    const GeometryCase cases[] = {
        {19, 1024, 768, 3, 3, 646, 505, 189, 121},
        {18, 1024, 768, 3, 3, 646, 504, 189, 123},
        {20, 1280, 1024, 4, 4, 648, 508, 316, 248},
        {25, 800, 600, 3, 3, 646, 511, 77, 31},
        // a screen smaller than the window: -45 / 2 is -22 and -5 / 2 is -2, not -23 and -3
        {19, 601, 500, 3, 3, 646, 505, -22, -12},
    };
    for (const GeometryCase &c : cases) {
        SCOPED_TRACE(::testing::Message() << "caption " << c.caption << ", screen " << c.screenWidth << "x"
                                          << c.screenHeight);
        currentGeometry = c;
        Placement placement{};
        // An ASSERT, as the placement means nothing if the scenario did not complete; it ends the
        // whole test, later cases included.
        ASSERT_TRUE(RunInChild(CreateWithMetrics, placement));
        EXPECT_TRUE(placement.created);
        EXPECT_EQ(placement.outerWidth, c.outerWidth);
        EXPECT_EQ(placement.outerHeight, c.outerHeight);
        EXPECT_EQ(placement.left, c.left);
        EXPECT_EQ(placement.top, c.top);
        EXPECT_EQ(placement.clientWidth, 640);
        EXPECT_EQ(placement.clientHeight, 480);
        EXPECT_TRUE(placement.visible);
        EXPECT_FALSE(placement.textInput);
        EXPECT_STREQ(placement.title, WINDOW_TITLE);
    }
}

// What a program aware of the display's scale does with a factor asked for (as the Windows program is).
void CreateScaledWithMetrics(Placement &out)
{
    SetProcessDPIAware();
    CreateWithMetrics(out);
}

// A factor asked for that does not fit the screen is brought down to one that does, and the window placed
// as at that factor: centred, raised by half the caption.
TEST(MainWindow, ScaleTooLargeIsFittedToTheScreen)
{
    const struct {
        int asked, screenWidth, screenHeight, factor, left, top;
    } cases[] = {
        // 1286 x 985 at 2 fits neither way on 1024 x 768
        {2, 1024, 768, 1, 189, 121},
        // fits across, not down
        {2, 1366, 768, 1, 360, 121},
        // 3 does not fit 1920 x 1200, 2 does
        {3, 1920, 1200, 2, 317, 97},
        {2, 1920, 1200, 2, 317, 97},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(::testing::Message() << "scale " << c.asked << ", screen " << c.screenWidth << "x"
                                          << c.screenHeight);
        currentGeometry = GeometryCase{19, c.screenWidth, c.screenHeight, 3, 3, 0, 0, 0, 0};
        programOptions.scale = c.asked;
        Placement placement{};
        ASSERT_TRUE(RunInChild(CreateScaledWithMetrics, placement));
        EXPECT_TRUE(placement.created);
        EXPECT_EQ(placement.left, c.left);
        EXPECT_EQ(placement.top, c.top);
        EXPECT_EQ(placement.clientWidth, 640 * c.factor);
        EXPECT_EQ(placement.clientHeight, 480 * c.factor);
    }
    programOptions.scale = 0;
}

struct RegistrationFailure {
    bool created;
    int boxes;
    // The expected text takes 67 bytes in UTF-8, so it fits with its terminator. A message of 128
    // bytes or more would be cut and fail the comparison.
    char text[128];
    char caption[32];
    bool windowOpen;
};

// Procedure for windows that are not the game's own: it handles nothing itself, so what happens to
// them is default behaviour.
LRESULT CALLBACK OtherProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(window, message, wParam, lParam);
}

// The class name already taken makes RegisterClassA fail.
void TakeClassThenCreate(RegistrationFailure &out)
{
    WNDCLASSA taken{};
    taken.lpfnWndProc = OtherProcedure;
    taken.lpszClassName = WINDOW_CLASS;
    RegisterClassA(&taken);
    out.created = CreateMainWindow(TestInstance(), SW_SHOWDEFAULT) != nullptr;
    out.boxes = HeadlessMessageBoxCount();
    strncpy(out.text, HeadlessLastMessageBoxText(), sizeof out.text - 1);
    strncpy(out.caption, HeadlessLastMessageBoxCaption(), sizeof out.caption - 1);
    out.windowOpen = HeadlessWindowOpen();
}

TEST(MainWindow, FailedRegistrationShowsTheErrorBox)
{
    RegistrationFailure failure{};
    ASSERT_TRUE(RunInChild(TakeClassThenCreate, failure));
    EXPECT_FALSE(failure.created);
    EXPECT_EQ(failure.boxes, 1);
    EXPECT_STREQ(failure.text, "このプログラムの動作環境は、Windows NTベースです");
    EXPECT_STREQ(failure.caption, ERROR_CAPTION);
    EXPECT_FALSE(failure.windowOpen);
}

struct ProcedureResults {
    bool created;
    LRESULT screenSave;
    bool screenSaverAllowedWhenActive;
    LRESULT screenSaveNotExact;
    LRESULT minimise;
    bool minimisedByDefault;
    LRESULT restore;
    bool restored;
    LRESULT activate[3];
    int32_t activeAfter[3];
    LRESULT paint;
    LRESULT close;
    bool openAfterClose;
    bool quitPosted;
    WPARAM quitCode;
};

void ExerciseProcedure(ProcedureResults &out)
{
    HWND window = CreateMainWindow(TestInstance(), SW_SHOWDEFAULT);
    out.created = window != nullptr;
    InitRenderer(window);

    out.screenSave = MainWindowProc(window, WM_SYSCOMMAND, SC_SCREENSAVE, 0);
    // the system asks the active application whether the screen saver may start
    HeadlessSetActive(true);
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageA(&message);
    out.screenSaverAllowedWhenActive = HeadlessScreenSaverAllowed();
    // The whole wParam is compared, so with the lowest bit set this is no longer the screen saver
    // command and the answer is 0 instead of 1.
    out.screenSaveNotExact = MainWindowProc(window, WM_SYSCOMMAND, SC_SCREENSAVE | 1, 0);

    out.minimise = MainWindowProc(window, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    // Read between the two commands, since the restore below undoes the state.
    out.minimisedByDefault = HeadlessWindowMinimised();
    out.restore = MainWindowProc(window, WM_SYSCOMMAND, SC_RESTORE, 0);
    out.restored = !HeadlessWindowMinimised();

    const WPARAM activations[3] = {0, 1, 2};
    // The order gives the last value its meaning: active is 1 after the second message, so a 0
    // after wParam 2 shows that it was cleared and not merely left alone.
    for (int i = 0; i < 3; i++) {
        out.activate[i] = MainWindowProc(window, WM_ACTIVATEAPP, activations[i], 0);
        out.activeAfter[i] = active;
    }

    out.paint = MainWindowProc(window, WM_PAINT, 0, 0);
    // WM_CLOSE is left to DefWindowProcA, which destroys the window; WM_DESTROY posts the quit.
    out.close = MainWindowProc(window, WM_CLOSE, 0, 0);
    out.openAfterClose = HeadlessWindowOpen();
    // A missing quit would leave quitCode at its initial 0, the same as the expected code, so this
    // flag is what tells the two apart.
    out.quitPosted = false;
    // PeekMessageA returns nonzero for WM_QUIT too, unlike GetMessageA, so the loop runs until the
    // queue is empty. Nothing is dispatched, as the window is already closed.
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            out.quitPosted = true;
            out.quitCode = message.wParam;
        }
    }
}

TEST(MainWindow, ProcedureAnswersItsMessages)
{
    ProcedureResults results{};
    ASSERT_TRUE(RunInChild(ExerciseProcedure, results));
    // Without a window the remaining results would come from calls on a null handle.
    ASSERT_TRUE(results.created);
    EXPECT_EQ(results.screenSave, 1);
    EXPECT_FALSE(results.screenSaverAllowedWhenActive);
    // any other system command reaches DefWindowProcA, which answers 0 and carries it out
    EXPECT_EQ(results.screenSaveNotExact, 0);
    EXPECT_EQ(results.minimise, 0);
    EXPECT_TRUE(results.minimisedByDefault);
    EXPECT_EQ(results.restore, 0);
    EXPECT_TRUE(results.restored);
    for (int i = 0; i < 3; i++)
        EXPECT_EQ(results.activate[i], 0);
    EXPECT_EQ(results.activeAfter[0], 0);
    EXPECT_EQ(results.activeAfter[1], 1);
    EXPECT_EQ(results.activeAfter[2], 0) << "only wParam 1 means active";
    EXPECT_EQ(results.paint, 0);
    EXPECT_EQ(results.close, 0);
    EXPECT_FALSE(results.openAfterClose);
    EXPECT_TRUE(results.quitPosted);
    EXPECT_EQ(results.quitCode, 0u);
}

// One step of the pause: a message to the window procedure, and active after it.
struct PauseStep {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    int32_t activeAfter;
};

// Bit 30 of a key-down lParam, set when the key was already down before the message. The 1 it is
// combined with in the table is the repeat count in the low word.
static const LPARAM REPEAT = 0x40000000;

// The rows form one sequence, each starting from the state the previous one left, so inserting or
// moving a row can change what later rows expect. The values fit two conditions, focus and pause,
// with active at 1 when the window has focus and is not paused. The two P presses without focus
// thus pause and unpause while active stays 0, and the returning focus gives 1.
static const PauseStep PAUSE_STEPS[] = {
    {WM_KEYDOWN, 'P', 1, 0},
    // held down, the key repeats: it toggles once
    {WM_KEYDOWN, 'P', 1 | REPEAT, 0},
    {WM_KEYUP, 'P', 1, 0},
    {WM_KEYDOWN, 'P', 1, 1},
    {WM_KEYDOWN, VK_PAUSE, 1, 0},
    // the focus coming back leaves a paused game paused; the key alone resumes it
    {WM_ACTIVATEAPP, 0, 0, 0},
    {WM_ACTIVATEAPP, 1, 0, 0},
    {WM_KEYDOWN, VK_PAUSE, 1, 1},
    // the key pressed while another application is active resumes nothing until the focus returns
    {WM_ACTIVATEAPP, 0, 0, 0},
    {WM_KEYDOWN, 'P', 1, 0},
    {WM_KEYDOWN, 'P', 1, 0},
    {WM_ACTIVATEAPP, 1, 0, 1},
    // other keys are the game's
    {WM_KEYDOWN, 'O', 1, 1},
    {WM_KEYDOWN, VK_SPACE, 1, 1},
};

struct PauseResults {
    // Sized from the table, so a new row gets its slot here and result i belongs to step i.
    int32_t activeAfter[sizeof PAUSE_STEPS / sizeof PAUSE_STEPS[0]];
    LRESULT answer[sizeof PAUSE_STEPS / sizeof PAUSE_STEPS[0]];
    // Through the queue: P pressed and released on the headless keyboard, then the frames' clock.
    int32_t activeAfterQueuedPress;
    int32_t activeAfterQueuedSecondPress;
};

// Runs the table by calling the procedure directly, then repeats a pause and a resume through the
// message queue. The last row leaves active at 1, which is why the first queued press is expected
// to give 0 and the second 1.
void PauseWithTheKeys(PauseResults &out)
{
    HWND window = CreateMainWindow(TestInstance(), SW_SHOWDEFAULT);
    InitRenderer(window);
    for (size_t i = 0; i < sizeof PAUSE_STEPS / sizeof PAUSE_STEPS[0]; i++) {
        const PauseStep &step = PAUSE_STEPS[i];
        out.answer[i] = MainWindowProc(window, step.message, step.wParam, step.lParam);
        out.activeAfter[i] = active;
    }
    MSG message;
    HeadlessPressKey('P');
    // The release makes the next press a fresh one; a key still held would count as repeating,
    // which toggles nothing.
    HeadlessReleaseKey('P');
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageA(&message);
    // Saved before the second press, which flips active back.
    out.activeAfterQueuedPress = active;
    HeadlessPressKey('P');
    HeadlessReleaseKey('P');
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageA(&message);
    out.activeAfterQueuedSecondPress = active;
}

TEST(MainWindow, PAndPausePauseAndResumeAsTheFocusDoes)
{
    PauseResults results{};
    ASSERT_TRUE(RunInChild(PauseWithTheKeys, results));
    for (size_t i = 0; i < sizeof PAUSE_STEPS / sizeof PAUSE_STEPS[0]; i++) {
        EXPECT_EQ(results.activeAfter[i], PAUSE_STEPS[i].activeAfter) << "step " << i;
        EXPECT_EQ(results.answer[i], 0) << "step " << i;
    }
    EXPECT_EQ(results.activeAfterQueuedPress, 0);
    EXPECT_EQ(results.activeAfterQueuedSecondPress, 1);
}

struct ExistingInstance {
    bool foundWithout;
    bool foundMinimised;
    bool restored;
    // Raises counted during the second ActivateExistingInstance call alone.
    int raises;
};

void FindTheRunningWindow(ExistingInstance &out)
{
    // Has to come first, while no window of this class and title has been created here, to cover
    // the case where nothing is found.
    out.foundWithout = ActivateExistingInstance();
    WNDCLASSA running{};
    running.lpfnWndProc = OtherProcedure;
    running.lpszClassName = WINDOW_CLASS;
    RegisterClassA(&running);
    // Plays the part of the running instance: it has the game's class and title but is created
    // directly, without CreateMainWindow.
    HWND window = CreateWindowExA(0, WINDOW_CLASS, WINDOW_TITLE, WS_CAPTION, 0, 0, 100, 100, nullptr, nullptr,
                                  TestInstance(), nullptr);
    // Minimised first, so that finding it not minimised afterwards proves the restore.
    ShowWindow(window, SW_MINIMIZE);
    // Taken after the window is created and shown, so raises caused by those calls are left out of
    // the difference.
    int raisesBefore = HeadlessRaiseCount();
    out.foundMinimised = ActivateExistingInstance();
    out.restored = !HeadlessWindowMinimised();
    out.raises = HeadlessRaiseCount() - raisesBefore;
}

TEST(MainWindow, ExistingInstanceIsRestoredAndRaised)
{
    ExistingInstance existing{};
    ASSERT_TRUE(RunInChild(FindTheRunningWindow, existing));
    EXPECT_FALSE(existing.foundWithout);
    EXPECT_TRUE(existing.foundMinimised);
    EXPECT_TRUE(existing.restored);
    // At least one raise is required; the exact number is left open.
    EXPECT_GE(existing.raises, 1);
}

}
