// The watch's controls: keys taken from the window's messages, and the pace of the frames they ask for.
#include "applib/watch_controls.h"

#include <stdint.h>
#include <stdio.h>

#include "applib/pacer.h"
#include "applib/replay_watch.h"

// The speeds in order, as frames per period of the pacer in quarters (0: as fast as frames run), and as
// the caption names them.
static const struct {
    int quarters;
    const char *name;
} SPEEDS[] = {
    {1, "x1/4"}, {2, "x1/2"}, {4, "x1"}, {8, "x2"}, {16, "x4"}, {32, "x8"}, {0, "fastest"},
};

enum {
    SPEED_COUNT = sizeof SPEEDS / sizeof SPEEDS[0],
    SPEED_NORMAL = 2,
    QUARTERS_PER_FRAME = 4,
    // The left arrow's seek back: five seconds of frames.
    SEEK_BACK_FRAMES = 5 * 60,
    // Frames as fast as they run go on for a period of the pacer by the counter between two looks at the
    // messages (and a picture shown); at most this many, where the counter does not move meanwhile (a
    // virtual clock) or frames are quicker than 16 microseconds.
    BATCH_FRAMES_MAX = 1024,
};

// Bit 30 of a key message's lParam: the key was already down, so the message is a repeat.
static const LPARAM KEY_REPEAT_BIT = 0x40000000;

static struct {
    int speed;  // in SPEEDS
    bool paused;
    // Toward the next paced frame, in quarters of a frame: at 1/4 a frame every fourth period.
    int quarters;
    // Frame steps asked for while paused and not yet run.
    int32_t steps;
    // The frames run a seek aims at; 0 when there is none.
    int32_t target;
    // Space as the messages left it: its press toggles the pause once, whatever the repeat bit says (the
    // replay's keys, held for each frame, may have it down or up).
    bool spaceDown;
} controls = {SPEED_NORMAL, false, 0, 0, 0, false};

// A seek to target frames run, kept within the replay: back to a snapshot at once, the rest run by the passes.
static void Seek(int64_t target)
{
    int32_t last = WatchFramesInReplay();
    if (last < 1)
        return;
    if (target < 1)
        target = 1;
    if (target > last)
        target = last;
    RewindWatch((int32_t)target);
    controls.target = (int32_t)target;
}

// Where the watch is, or is going.
static int32_t Position(void)
{
    return controls.target > 0 ? controls.target : WatchFramesRun();
}

static void ChangeSpeed(int change)
{
    int speed = controls.speed + change;
    if (speed >= 0 && speed < SPEED_COUNT)
        controls.speed = speed;
}

bool WatchKeyMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    (void)window;
    if (!Watching())
        return false;
    // a key let go while another window had the focus brings no message
    if (message == WM_ACTIVATEAPP)
        controls.spaceDown = false;
    if (message != WM_KEYDOWN && message != WM_KEYUP)
        return false;
    bool down = message == WM_KEYDOWN;
    bool press = down && !(lParam & KEY_REPEAT_BIT);
    switch (wParam) {
    case VK_SPACE:
        if (down && !controls.spaceDown) {
            controls.paused = !controls.paused;
            controls.steps = 0;
        }
        controls.spaceDown = down;
        return true;
    case VK_RIGHT:
        if (down && controls.paused)
            controls.steps++;
        return true;
    case VK_LEFT:
        if (down)
            Seek((int64_t)Position() - SEEK_BACK_FRAMES);
        return true;
    case VK_HOME:
        if (press)
            Seek(1);
        return true;
    case VK_END:
        if (press)
            Seek(WatchFramesInReplay());
        return true;
    case VK_ADD:
    case VK_OEM_PLUS:
        if (press)
            ChangeSpeed(1);
        return true;
    case VK_SUBTRACT:
    case VK_OEM_MINUS:
        if (press)
            ChangeSpeed(-1);
        return true;
    }
    return false;
}

// Up to count frames, fewer when the watch is over first; how many ran.
static int32_t RunFrames(int32_t count)
{
    int32_t ran = 0;
    while (ran < count && !WatchOver()) {
        RunWatchedFrame();
        ran++;
    }
    return ran;
}

static int64_t CounterNow(void)
{
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    return counter.QuadPart;
}

// Frames as fast as they run, for a period of the pacer by the counter: up to target frames run when
// target is not 0.
static void RunBatch(int32_t target)
{
    int64_t start = CounterNow();
    double budget = periodMs * ticksPerMs;
    for (int32_t i = 0; i < BATCH_FRAMES_MAX && !WatchOver() && (target == 0 || WatchFramesRun() < target); i++) {
        RunWatchedFrame();
        if (ticksPerMs > 0.0 && (double)(CounterNow() - start) >= budget)
            break;
    }
}

// What the caption says of the pace.
static void Pace(char *text, size_t size)
{
    if (controls.target > 0)
        snprintf(text, size, "seeking");
    else
        snprintf(text, size, "%s%s", SPEEDS[controls.speed].name, controls.paused ? " paused" : "");
}

bool RunWatchPass(void)
{
    bool shown = false;
    if (controls.target > 0) {
        // a seek shows its frame when it gets there, not the frames on its way
        RunBatch(controls.target);
        if (WatchFramesRun() >= controls.target || WatchOver()) {
            controls.target = 0;
            shown = true;
        }
    } else if (controls.paused) {
        shown = RunFrames(controls.steps) > 0;
        controls.steps = 0;
    } else if (!WatchOver() && SPEEDS[controls.speed].quarters == 0) {
        RunBatch(0);
        shown = true;
    } else if (!WatchOver()) {
        controls.quarters += SPEEDS[controls.speed].quarters;
        int32_t due = controls.quarters / QUARTERS_PER_FRAME;
        controls.quarters %= QUARTERS_PER_FRAME;
        shown = RunFrames(due) > 0;
    }
    char pace[32];
    Pace(pace, sizeof pace);
    ShowWatchCaption(pace);
    return shown;
}

void WatchWait(bool shown)
{
    bool playing = !controls.paused && !WatchOver();
    if (controls.target > 0 || (playing && SPEEDS[controls.speed].quarters == 0))
        Sleep(0);
    else if (playing)
        PacerWait();
    else if (!shown)
        WaitMessage();
}
