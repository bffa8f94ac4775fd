// Problems and the help on Windows, in message boxes: a GUI program's standard streams lead nowhere.
#include "applib/names.h"
#include "applib/say.h"
#include "platform/win32.h"

void SayProblem(const char *text)
{
    // No owner: the main window may be gone already (the recorder's last write comes after it).
    MessageBoxA(nullptr, text, ERROR_CAPTION, MB_ICONERROR);
}

bool SayHelp(const char *text)
{
    MessageBoxA(nullptr, text, ERROR_CAPTION, MB_ICONINFORMATION);
    return true;
}
