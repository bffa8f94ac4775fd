// The program's command line as WinMain gets it: the low-power wait, whole factors in fullscreen, a replay to
// record or to watch.
#ifndef VEKMORA_APPLIB_COMMAND_LINE_H
#define VEKMORA_APPLIB_COMMAND_LINE_H

#include <stddef.h>

enum CommandLineReplay {
    COMMAND_LINE_PLAY,  // nothing recorded
    COMMAND_LINE_RECORD,
    COMMAND_LINE_WATCH,
};

// Called by WinMain: whether the command line holds word between spaces or tabs. On Windows it is what
// follows the program's name; the other systems' entries pass the options they have checked in the same form.
bool CommandLineHas(const char *commandLine, const char *word);

// Called by WinMain: after a leading "--low-power" and "--integer-scale" (either, both, in either order),
// "--record FILE" or "--replay FILE", FILE being the rest of the line, without the one
// pair of double quotes around it if it has them; anything else plays unrecorded. path receives FILE
// (pathSize bytes; a longer name plays unrecorded).
CommandLineReplay ReadCommandLine(const char *commandLine, char *path, size_t pathSize);

#endif
