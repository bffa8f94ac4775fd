// Reading the program's options: the table's rows of this build, from argv and the environment.
#include "applib/command_line.h"

#include <stdlib.h>
#include <string.h>

#include "applib/say.h"
#include "base/program_options.h"
#include "platform/win32.h"

// The build's bit of the option table (OPTION_WINDOWS, OPTION_LINUX or OPTION_BROWSER), from the build.
static const unsigned THIS_BUILD = VEKMORA_OPTION_BUILD;

// What the help says after the options.
static const char CONTROLS_TEXT[] =
    "\n\n"
    "controls:\n"
    "  arrow keys         move the ship (so do the keypad's 8 4 6 2 with NumLock off)\n"
    "  space              fire\n"
    "  P or Pause         pause and resume\n"
    "  F11 or Alt+Enter   fullscreen and back (Esc leaves it)\n"
    "  gamepad            D-pad or left stick: move; south button or right trigger: fire\n"
    "The game pauses while its window is not active; close the window to quit.";

bool ReadCommandLine(int *exitCode)
{
    char message[OPTION_MESSAGE_SIZE];
    switch (ReadProgramOptions(__argc, __argv, getenv, THIS_BUILD, &programOptions, message, sizeof message)) {
    case OPTIONS_RUN:
        return true;
    case OPTIONS_HELP: {
        static char help[OPTION_HELP_SIZE + sizeof CONTROLS_TEXT];
        ProgramHelp(THIS_BUILD, help, OPTION_HELP_SIZE);
        strcat(help, CONTROLS_TEXT);
        *exitCode = SayHelp(help) ? 0 : 1;
        return false;
    }
    case OPTIONS_BAD:
        break;
    }
    SayProblem(message);
    *exitCode = 2;
    return false;
}
