// The program's command line as WinMain takes it: the option table's reading of argv, answered the system's way.
#ifndef VEKMORA_APPLIB_COMMAND_LINE_H
#define VEKMORA_APPLIB_COMMAND_LINE_H

// Called by WinMain first: reads the options of the C runtime's argv (__argc, __argv: on Windows split by
// the runtime's own rules, elsewhere set by our entry) and the environment into programOptions. False when
// the program is to end at once, with its exit status in *exitCode: 0 once --help is answered, 1 when the
// help could not be written, 2 for a bad option, said as SayProblem says it.
bool ReadCommandLine(int *exitCode);

// The option table's bit of this build (OPTION_LINUX, OPTION_WINDOWS or OPTION_BROWSER), from the build.
extern const unsigned THIS_BUILD;

#endif
