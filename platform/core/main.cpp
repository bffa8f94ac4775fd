// Program entry on systems that are not Windows: reads our own options, hands off to WinMain as Windows
// start-up code does, and turns a failure of the platform itself into exit status 1.
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include "platform/core/failure.h"
#include "platform/core/instance.h"
#include "platform/core/notice.h"
#include "platform/core/options.h"
#include "platform/win32.h"

// Stands for the program's module; nothing reads through it.
static struct HINSTANCE__ programModule;

// A launcher may start the program with standard input, output or error closed: the first file opened
// later (the X connection, the single-instance socket) would take that number, and messages would be
// written into it. Each closed one is held by /dev/null instead.
static void HoldStandardDescriptors(void)
{
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; fd++) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        // The lowest free number is fd itself; anything else is not what was meant and is let go.
        int opened = open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
        if (opened >= 0 && opened != fd)
            close(opened);
    }
}

int main(int argc, char **argv)
{
    HoldStandardDescriptors();
    static char emptyCommandLine[] = "";
    char message[512];
    switch (CoreReadOptions(argc, argv, getenv("VEKMORA_SCALE"), message, sizeof message)) {
    case OPTIONS_HELP:
        puts(OPTIONS_USAGE);
        return 0;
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
