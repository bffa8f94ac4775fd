// Program entry on systems that are not Windows: reads our own options, hands off to WinMain as Windows
// start-up code does, and turns a failure of the platform itself into exit status 1.
#include <errno.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "base/standard_streams.h"
#include "platform/core/failure.h"
#include "platform/core/instance.h"
#include "platform/core/notice.h"
#include "platform/core/options.h"
#include "platform/core/replay_folder.h"
#include "platform/win32.h"

// Stands for the program's module; nothing reads through it.
static struct HINSTANCE__ programModule;

enum { COMMAND_LINE_SIZE = 4200 };

// WinMain's command line, as the Windows program's arguments would give it: "--low-power" when asked for,
// then a replay option, a space and the file between double quotes.
static bool WinMainCommandLine(bool lowPower, const char *option, const char *path, char *commandLine)
{
    int length = snprintf(commandLine, COMMAND_LINE_SIZE, "%s%s%s%s%s%s", lowPower ? "--low-power" : "",
                          lowPower && option ? " " : "", option ? option : "", option ? " \"" : "",
                          option ? path : "", option ? "\"" : "");
    return length >= 0 && length < COMMAND_LINE_SIZE;
}

int main(int argc, char **argv)
{
    HoldClosedStandardStreams();
    // A write to a pipe or socket whose reader has gone (standard error among them) fails instead of
    // ending the game.
    signal(SIGPIPE, SIG_IGN);
    // A replay past the file size limit fails its write, said once, and the game plays on.
    signal(SIGXFSZ, SIG_IGN);
    char message[512];
    switch (CoreReadOptions(argc, argv, getenv("VEKMORA_LOW_POWER"), message, sizeof message)) {
    case OPTIONS_HELP:
        // a usage that did not reach its reader is not a success
        if (puts(OPTIONS_HELP_TEXT) >= 0 && fflush(stdout) == 0)
            return 0;
        CoreNotice("cannot write the usage: %s", strerror(errno));
        return 1;
    case OPTIONS_BAD:
        CoreNotice("%s", message);
        return 2;
    case OPTIONS_RUN:
        break;
    }
    // Recorded into the replay folder unless told otherwise; a replay watched is not a run.
    static char commandLine[COMMAND_LINE_SIZE];
    static char folderReplay[COMMAND_LINE_SIZE];
    bool inFolder = false;
    const char *option = CoreReplayPath() ? "--replay" : "--record";
    const char *path = CoreReplayPath() ? CoreReplayPath() : CoreRecordPath();
    if (!path && !CoreRecordingRefused() && CoreCreateReplayFile(folderReplay, sizeof folderReplay)) {
        path = folderReplay;
        inFolder = true;
    }
    if (!WinMainCommandLine(CoreRequestedLowPower(), path ? option : nullptr, path, commandLine)) {
        CoreNotice("%s: the file name is too long", option);
        return 2;
    }
    // A started program is the one a second start must find; a replay watched stands in nobody's way.
    if (!CoreReplayPath())
        CoreEnableInstanceRendezvous();
    int exitCode = WinMain(&programModule, nullptr, commandLine, SW_SHOWDEFAULT);
    if (inFolder)
        CoreTidyReplays(folderReplay);
    const char *failure = CorePlatformFailure();
    if (failure) {
        CoreNotice("%s", failure);
        return 1;
    }
    return exitCode;
}
