// Messages of the subset, prefixed with the program's name.
#include <errno.h>
#include <stdarg.h>
#include <stdio.h>

#include "platform/core/notice.h"

void CoreNotice(const char *format, ...)
{
    // The name the C library keeps from argv[0], as err(3) prints it: the game and the simulator both link
    // the subset, and each message is told under the program's own name.
    const char *name = program_invocation_short_name;
    char line[1024];
    va_list arguments;
    va_start(arguments, format);
    vsnprintf(line, sizeof line, format, arguments);
    va_end(arguments);
    fprintf(stderr, "%s: %s\n", name && name[0] ? name : "vekmora", line);
}
