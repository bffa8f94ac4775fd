// Program entry in the browser: hands off to WinMain. Each tab is a game of its own, so no single-instance
// rendezvous is enabled and FindWindowA finds nothing.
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

// A page should idle between frames: the low-power wait, unless the address asks for the yielding one
// with ?low-power=0 (to compare them).
EM_JS(bool, WebWantsLowPower, (), {
    return new URLSearchParams(location.search).get("low-power") !== "0";
});

int main(void)
{
    static char lowPowerCommandLine[] = "--low-power";
    static char emptyCommandLine[] = "";
    int exitCode = WinMain(&programModule, nullptr, WebWantsLowPower() ? lowPowerCommandLine : emptyCommandLine,
                           SW_SHOWDEFAULT);
    if (const char *failure = CorePlatformFailure()) {
        WebShowFailure(failure);
        return 1;
    }
    WebShowEnded(exitCode);
    return exitCode;
}
