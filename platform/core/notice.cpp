// Messages of the subset, prefixed with the program's name.
#include <errno.h>
#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#include "base/quote.h"
#include "platform/core/notice.h"

void CoreNotice(const char *format, ...)
{
    // The name the C library keeps from argv[0], as err(3) prints it: the game and the simulator both link
    // the subset, and each message is told under the program's own name.
    const char *name = program_invocation_short_name;
    if (name == nullptr || name[0] == '\0')
        name = "vekmora";
    char shownName[256];
    PrintableText(name, strlen(name), shownName, sizeof shownName);
    char line[1024];
    va_list arguments;
    va_start(arguments, format);
    vsnprintf(line, sizeof line, format, arguments);
    va_end(arguments);
    // a name from the environment (a folder, a display) may hold an escape sequence
    char shown[4 * sizeof line];
    PrintableText(line, strlen(line), shown, sizeof shown);
    fprintf(stderr, "%s: %s\n", shownName, shown);
}
