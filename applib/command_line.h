// The program's command line as WinMain gets it: a replay to record or to watch.
#ifndef VEKMORA_APPLIB_COMMAND_LINE_H
#define VEKMORA_APPLIB_COMMAND_LINE_H

#include <stddef.h>

enum CommandLineReplay {
    COMMAND_LINE_PLAY,  // nothing recorded
    COMMAND_LINE_RECORD,
    COMMAND_LINE_WATCH,
};

// Called by WinMain: "--record FILE" or "--replay FILE", FILE being the rest of the line, without the one
// pair of double quotes around it if it has them; anything else plays unrecorded. path receives FILE
// (pathSize bytes; a longer name plays unrecorded).
CommandLineReplay ReadCommandLine(const char *commandLine, char *path, size_t pathSize);

#endif
