// Program entry on systems that are not Windows: hands off to WinMain as Windows start-up code does.
#include "platform/core/instance.h"
#include "platform/win32.h"

// Stands for the program's module; nothing reads through it.
static struct HINSTANCE__ programModule;

int main(void)
{
    static char emptyCommandLine[] = "";
    // A started program is the one a second start must find.
    CoreEnableInstanceRendezvous();
    return WinMain(&programModule, nullptr, emptyCommandLine, SW_SHOWDEFAULT);
}
