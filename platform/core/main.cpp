// Program entry on systems that are not Windows: reads our own options, hands off to WinMain as Windows
// start-up code does, and turns a failure of the platform itself into exit status 1.
#include <errno.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "platform/core/failure.h"
#include "platform/core/instance.h"
#include "platform/core/notice.h"
#include "platform/core/options.h"
#include "platform/core/standard_streams.h"
#include "platform/win32.h"

// Stands for the program's module; nothing reads through it.
static struct HINSTANCE__ programModule;

int main(int argc, char **argv)
{
    CoreHoldStandardStreams();
    // A write to a pipe or socket whose reader has gone (standard error among them) fails instead of
    // ending the game.
    signal(SIGPIPE, SIG_IGN);
    static char emptyCommandLine[] = "";
    char message[512];
    switch (CoreReadOptions(argc, argv, getenv("VEKMORA_SCALE"), getenv("VEKMORA_INTEGER_SCALE"), message,
                            sizeof message)) {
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
    // A started program is the one a second start must find.
    CoreEnableInstanceRendezvous();
    int exitCode = WinMain(&programModule, nullptr, emptyCommandLine, SW_SHOWDEFAULT);
    const char *failure = CorePlatformFailure();
    if (failure) {
        CoreNotice("%s", failure);
        return 1;
    }
    return exitCode;
}
