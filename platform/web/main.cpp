// Program entry in the browser: hands off to WinMain. Each tab is a game of its own, so no single-instance
// rendezvous is enabled and FindWindowA finds nothing. The run is recorded into the tab's file system,
// which the page offers as a download; a replay the page hands over is watched instead.
#include <emscripten.h>
#include <stdio.h>

#include "platform/core/failure.h"
#include "platform/win32.h"

// Stands for the program's module; nothing reads through it.
static struct HINSTANCE__ programModule;

// Where the run is recorded, and where a replay to watch is put, in the tab's own file system.
static const char RUN_REPLAY[] = "/run.replay";
static const char WATCHED_REPLAY[] = "/watched.replay";

// A failure of the platform itself, on the console and in the page.
EM_JS(void, WebShowFailure, (const char *reasonUtf8), {
    var reason = UTF8ToString(reasonUtf8);
    console.error("vekmora: " + reason);
    var line = document.getElementById("status");
    if (line)
        line.textContent = "Vekmora stopped: " + reason;
});

// The game has ended by itself: the page says so instead of looking as if it still loads.
EM_JS(void, WebShowEnded, (int exitCode), {
    var line = document.getElementById("status");
    if (line)
        line.textContent = "Vekmora has ended (status " + exitCode + "): reload the page to play again";
});

// The page's Module.replayToWatch, a replay's bytes, goes to path: true when there is one. Otherwise the
// page may read the run's replay, as far as it has been written, with Module.readRunReplay().
EM_JS(bool, WebTakeReplay, (const char *watchedPath, const char *runPath), {
    var bytes = Module.replayToWatch;
    if (bytes instanceof Uint8Array) {
        FS.writeFile(UTF8ToString(watchedPath), bytes);
        return true;
    }
    var run = UTF8ToString(runPath);
    Module.readRunReplay = function() { return FS.readFile(run, {encoding: "utf8"}); };
    return false;
});

// A page should idle between frames: the low-power wait, unless the address asks for the yielding one
// with ?low-power=0 (to compare them).
EM_JS(bool, WebWantsLowPower, (), {
    return new URLSearchParams(location.search).get("low-power") !== "0";
});

int main(void)
{
    static char commandLine[80];
    const char *lowPower = WebWantsLowPower() ? "--low-power " : "";
    if (WebTakeReplay(WATCHED_REPLAY, RUN_REPLAY))
        snprintf(commandLine, sizeof commandLine, "%s--replay \"%s\"", lowPower, WATCHED_REPLAY);
    else
        snprintf(commandLine, sizeof commandLine, "%s--record \"%s\"", lowPower, RUN_REPLAY);
    int exitCode = WinMain(&programModule, nullptr, commandLine, SW_SHOWDEFAULT);
    if (const char *failure = CorePlatformFailure()) {
        WebShowFailure(failure);
        return 1;
    }
    WebShowEnded(exitCode);
    return exitCode;
}
