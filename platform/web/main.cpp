// Program entry in the browser: hands off to WinMain. Each tab is a game of its own, so no single-instance
// rendezvous is enabled and FindWindowA finds nothing. The run is recorded into the tab's file system,
// which the page offers as a download; a replay the page hands over is watched instead.
#include <emscripten.h>

#include "platform/core/failure.h"
#include "platform/win32.h"

// Stands for the program's module; nothing reads through it.
static struct HINSTANCE__ programModule;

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

// A page should show each frame as soon as it is drawn, unless the address asks for the default order
// with ?low-latency=0.
EM_JS(bool, WebWantsLowLatency, (), {
    return new URLSearchParams(location.search).get("low-latency") !== "0";
});

// The arguments the page's settings make: the program's name, the low-power wait, the low-latency present,
// and the run's replay or the one to watch, in the tab's own file system.
static char programName[] = "vekmora";
static char lowPowerOption[] = "--low-power";
static char lowLatencyOption[] = "--low-latency";
static char recordOption[] = "--record";
static char replayOption[] = "--replay";
static char runReplay[] = "/run.replay";
static char watchedReplay[] = "/watched.replay";

int main(void)
{
    static char *arguments[6];
    int count = 0;
    arguments[count++] = programName;
    if (WebWantsLowPower())
        arguments[count++] = lowPowerOption;
    if (WebWantsLowLatency())
        arguments[count++] = lowLatencyOption;
    bool watching = WebTakeReplay(watchedReplay, runReplay);
    arguments[count++] = watching ? replayOption : recordOption;
    arguments[count++] = watching ? watchedReplay : runReplay;
    __argc = count;
    __argv = arguments;
    static char noCommandLine[] = "";
    int exitCode = WinMain(&programModule, nullptr, noCommandLine, SW_SHOWDEFAULT);
    if (const char *failure = CorePlatformFailure()) {
        WebShowFailure(failure);
        return 1;
    }
    WebShowEnded(exitCode);
    return exitCode;
}
