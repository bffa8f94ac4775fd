// Reading the program's options: the table's rows of this build, from argv and the environment.
#include "applib/command_line.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "applib/controls_place.h"
#include "applib/say.h"
#include "base/program_options.h"
#include "platform/win32.h"

// Turns the outcome of the option table's reading into one of two answers for the caller: go on
// with programOptions filled, or stop with an exit status. The help is put together here from two
// parts, the table's own text and the controls text, while a bad option's message passes through
// as the reader wrote it. THIS_BUILD gets external linkage from the extern declaration in
// command_line.h; without that include, a const at this scope would be private to this file.
const unsigned THIS_BUILD = VEKMORA_OPTION_BUILD;

// What the help says after the options; the controls file's place goes where %s stands.
static const char CONTROLS_TEXT[] =
    "\n\n"
    "controls (unless the controls file says otherwise):\n"
    "  arrow keys         move the ship (so do the keypad's 8 4 6 2 with NumLock off)\n"
    "  space              fire\n"
    "  gamepad            D-pad or left stick: move; A (south) or right trigger: fire\n"
    "  P or Pause         pause and resume\n"
    "  F11 or Alt+Enter   fullscreen and back (Esc leaves it)\n"
    "The game pauses while its window is not active; close the window to quit.\n"
    "\n"
    "The controls file: %s,\n"
    "or the FILE of --controls. Its lines:\n"
    "  ACTION = KEY...    ACTION left, right, up, down or fire; KEY a key as SDL names it (Left, Space, J,\n"
    "                     Keypad 4, Left Shift, ...) or a pad's control (pad:dpad-left, pad:left-stick-left,\n"
    "                     pad:a, pad:b, pad:x, pad:y, pad:right-trigger, pad:left-shoulder, ...). The keys named\n"
    "                     replace the action's keys, the pad controls its pad controls; a key no action has\n"
    "                     any more does nothing.\n"
    "  fire-toggle = yes  a press of a fire control starts firing, the next one stops it\n"
    "  preset = NAME      first line: wasd (W A S D move, Space fires), left-hand (W A S D, Space or Left\n"
    "                     Shift fires) or right-hand (I J K L, Space or ; fires)\n"
    "  # ...              a comment\n"
    "P, Pause, F9, F10, F11, Alt and Esc are the window's own. A bad line is said and left out.";

bool ReadCommandLine(int *exitCode)
{
    char message[OPTION_MESSAGE_SIZE];
    switch (ReadProgramOptions(__argc, __argv, getenv, THIS_BUILD, &programOptions, message, sizeof message)) {
    case OPTIONS_RUN:
        return true;
    case OPTIONS_HELP: {
        // Room for both parts: with the table's help ending inside OPTION_HELP_SIZE, a controls
        // file's place of up to 131 bytes fits, being the 128 spare, the two bytes of %s it
        // replaces and one terminator counted twice. A longer one cuts the end of the text.
        static char help[OPTION_HELP_SIZE + sizeof CONTROLS_TEXT + 128];
        // Given OPTION_HELP_SIZE, not sizeof help, so that the tail stays free for the controls
        // text.
        ProgramHelp(THIS_BUILD, help, OPTION_HELP_SIZE);
        size_t length = strlen(help);
        // CONTROLS_TEXT is the format itself, so a literal percent sign added to it must be
        // written doubled.
        snprintf(help + length, sizeof help - length, CONTROLS_TEXT, CONTROLS_FILE_PLACE);
        *exitCode = SayHelp(help) ? 0 : 1;
        return false;
    }
    // Leaves the switch for the shared failure ending below, the only place that uses message.
    case OPTIONS_BAD:
        break;
    }
    SayProblem(message);
    *exitCode = 2;
    return false;
}
