// The options of the program on systems that are not Windows, read by main before WinMain.
#ifndef VEKMORA_PLATFORM_CORE_OPTIONS_H
#define VEKMORA_PLATFORM_CORE_OPTIONS_H

#include <stddef.h>

enum OptionsResult {
    OPTIONS_RUN,
    OPTIONS_HELP,
    OPTIONS_BAD,
};

// Called by main with its arguments and the value of VEKMORA_LOW_POWER (null or empty when unset); an
// option wins over its variable. Arguments it does not know, and the environment after
// them, go to the backend (BackendReadOption, BackendReadEnvironment). OPTIONS_BAD leaves one line, without
// the program's name, in message.
OptionsResult CoreReadOptions(int argc, const char *const *argv, const char *lowPowerVariable, char *message,
                              size_t messageSize);

// The usage line a bad argument's message quotes.
extern const char OPTIONS_USAGE[];

// What main prints for --help: the usage line and the controls.
extern const char OPTIONS_HELP_TEXT[];

// Called by main after CoreReadOptions: the file --record names, or --replay names; null when not given.
const char *CoreRecordPath(void);
const char *CoreReplayPath(void);
// Called by main: true when --no-record was given.
bool CoreRecordingRefused(void);

// Called by main before WinMain: whether --low-power or VEKMORA_LOW_POWER=1 asked for the pacer's
// low-power wait.
bool CoreRequestedLowPower(void);

#endif
