// The game on the real SDL2 window under floods of XTEST key events (key_flood, every key let go at its
// end): the picture keeps coming while a flood lasts, within a second of its end no key is held and the
// picture moves, and the ship then stops firing. Needs a display: tests/e2e/key_flood.sh runs it in a session of its own.
// Usage: flood_check FLOODS EVENTS. Exit status 1 if a check fails.
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include "applib/frame_step.h"
#include "applib/input.h"
#include "applib/pacer.h"
#include "applib/renderer.h"
#include "applib/window.h"
#include "game/game.h"
#include "platform/win32.h"

static int failures;

static void Check(bool ok, const char *what)
{
    printf("%s: %s\n", ok ? "ok" : "FAILED", what);
    failures += ok ? 0 : 1;
}

static int64_t NowMs(void)
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (int64_t)now.tv_sec * 1000 + now.tv_nsec / 1000000;
}

// The keys the flood presses, as the keyboard holds them now: what the next frame's keys are read from.
static int HeldKeys(char *names, size_t size)
{
    static const struct {
        int virtualKey;
        const char *name;
    } KEYS[] = {{VK_SPACE, "space"}, {VK_SHIFT, "Shift"}, {VK_RETURN, "Return"}, {'A', "A"}, {'B', "B"}};
    int held = 0;
    names[0] = '\0';
    for (const auto &key : KEYS)
        if (GetAsyncKeyState(key.virtualKey) & 0x8000) {
            held++;
            snprintf(names + strlen(names), size - strlen(names), " %s", key.name);
        }
    return held;
}

static int ShotsAlive(void)
{
    int alive = 0;
    for (const Actor &shot : shots)
        alive += shot.alive ? 1 : 0;
    return alive;
}

// Game frames run, and when the last one ran.
static int frames;
static int64_t lastFrameMs;

// One pass of the main loop: every waiting message, then the game's frame while it is active, paced.
static void Pass(void)
{
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    if (active == 1) {
        RunFrame(ReadInputKeys());
        InvalidateRect(mainWindow, nullptr, FALSE);
        frames++;
        lastFrameMs = NowMs();
    }
    PacerWait();
}

static long ResidentKilobytes(void)
{
    FILE *status = fopen("/proc/self/status", "r");
    char line[128];
    long kilobytes = 0;
    while (status && fgets(line, sizeof line, status))
        if (strncmp(line, "VmRSS:", 6) == 0)
            kilobytes = strtol(line + 6, nullptr, 10);
    if (status)
        fclose(status);
    return kilobytes;
}

static pid_t StartFlood(const char *events)
{
    pid_t flood = fork();
    if (flood == 0) {
        execl(VEKMORA_KEY_FLOOD, "key_flood", events, (char *)nullptr);
        _exit(127);
    }
    return flood;
}

// One flood and the second after it.
static void Flood(int number, const char *events)
{
    pid_t flood = StartFlood(events);
    if (flood < 0) {
        Check(false, "the flood starts");
        return;
    }
    int64_t startMs = NowMs();
    int64_t longestGapMs = 0;
    int framesBefore = frames;
    int status = 0;
    while (waitpid(flood, &status, WNOHANG) == 0) {
        int64_t before = lastFrameMs;
        Pass();
        if (lastFrameMs - before > longestGapMs)
            longestGapMs = lastFrameMs - before;
    }
    int64_t endMs = NowMs();
    char what[200];
    snprintf(what, sizeof what, "flood %d: %s events sent through XTEST in %lld ms (%d frames meanwhile, the "
             "longest time between two %lld ms)", number, events, (long long)(endMs - startMs),
             frames - framesBefore, (long long)longestGapMs);
    Check(WIFEXITED(status) && WEXITSTATUS(status) == 0, what);
    snprintf(what, sizeof what, "flood %d: the picture keeps coming while it lasts (at most %lld ms between two "
             "frames, under a second)", number, (long long)longestGapMs);
    Check(longestGapMs < 1000, what);

    // The second after the flood: the picture is moving at its end, and nothing is held then.
    int framesAtEnd = frames;
    int framesInLastHalf = 0;
    while (NowMs() < endMs + 1000) {
        int before = frames;
        Pass();
        if (NowMs() >= endMs + 500)
            framesInLastHalf += frames - before;
    }
    char names[64];
    int held = HeldKeys(names, sizeof names);
    snprintf(what, sizeof what, "flood %d: a second after its end no key is held (held:%s)", number,
             held ? names : " none");
    Check(held == 0, what);
    snprintf(what, sizeof what, "flood %d: the picture moves in the second after its end (%d frames, %d in its "
             "last half)", number, frames - framesAtEnd, framesInLastHalf);
    Check(framesInLastHalf > 0, what);
    // The shots in flight leave the screen; a held space would keep firing new ones.
    int64_t clearBy = NowMs() + 3000;
    while (ShotsAlive() > 0 && NowMs() < clearBy)
        Pass();
    snprintf(what, sizeof what, "flood %d: the ship stops firing (%d shots alive; resident memory %ld KB)",
             number, ShotsAlive(), ResidentKilobytes());
    Check(ShotsAlive() == 0, what);
}

int main(int argc, char **argv)
{
    setvbuf(stdout, nullptr, _IOLBF, 0);
    int floods = argc == 3 ? atoi(argv[1]) : 0;
    if (floods <= 0 || atol(argv[2]) <= 0) {
        fprintf(stderr, "usage: flood_check FLOODS EVENTS\n");
        return 2;
    }
    PacerInit();
    HWND window = CreateMainWindow(nullptr, SW_SHOWDEFAULT);
    Check(window != nullptr, "the game's window opens");
    if (!window)
        return 1;
    InitRenderer(window);
    // The flood goes to the window with the keyboard focus: the game's, once it is active.
    int64_t activeBy = NowMs() + 5000;
    while (active != 1 && NowMs() < activeBy) {
        SetForegroundWindow(window);
        for (int i = 0; i < 10; i++)
            Pass();
    }
    Check(active == 1, "the game's window is active");
    for (int i = 0; i < 30; i++)
        Pass();
    char names[64];
    Check(HeldKeys(names, sizeof names) == 0, "no key is held before the floods");
    printf("resident memory before the floods: %ld KB\n", ResidentKilobytes());
    for (int number = 1; number <= floods; number++)
        Flood(number, argv[2]);
    DestroyWindow(window);
    return failures ? 1 : 0;
}
