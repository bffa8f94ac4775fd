// The process's own state as Windows keeps it: its arguments, and whether it enlarges itself for the display.
#include "platform/win32.h"

int __argc;
char **__argv;

// Every program starts unaware here, as the backends enlarge the window themselves: by the desktop's
// factor or the --scale asked for. The tests declare it on the headless backend, which enlarges nothing,
// to see the program enlarge its own window as it does on Windows.
static bool dpiAware;

BOOL WINAPI SetProcessDPIAware(void)
{
    dpiAware = true;
    return TRUE;
}

BOOL WINAPI IsProcessDPIAware(void)
{
    return dpiAware;
}
