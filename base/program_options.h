// The game's options: one table of what each build takes, read from argv and the environment into one record.
#ifndef VEKMORA_BASE_PROGRAM_OPTIONS_H
#define VEKMORA_BASE_PROGRAM_OPTIONS_H

#include <stddef.h>

enum {
    // The whole factors --scale takes, and the largest a display's scale gives the window.
    OPTION_SCALE_MIN = 1,
    OPTION_SCALE_MAX = 8,
    // The longest file name --record and --replay take, in bytes: Linux's PATH_MAX without its zero byte.
    OPTION_PATH_MAX = 4095,
    // Room for any message ReadProgramOptions leaves, and for the whole help text.
    OPTION_MESSAGE_SIZE = 512,
    OPTION_HELP_SIZE = 4096,
};

// The builds an option is taken on, as bits.
enum : unsigned {
    OPTION_LINUX = 1,
    OPTION_WINDOWS = 2,
    OPTION_BROWSER = 4,
};

// What the options say, each field as its row of the table fills it.
struct ProgramOptions {
    // 1 to 8, or 0 when the display's scale decides.
    int scale;
    // Fullscreen keeps to whole factors instead of scaling sharply.
    bool integerScale;
    // The pacer's low-power wait.
    bool lowPower;
    // Each frame shown as soon as it is drawn, before the pacer's wait, rather than at the next pass.
    bool lowLatency;
    // The file to record into, or the replay to watch: into argv, null when not given.
    const char *recordPath;
    const char *replayPath;
    bool noRecord;
    // The controls file to read instead of the usual one, or null; the controls shown instead of playing.
    const char *controlsPath;
    bool checkControls;
    bool help;
};

// What an option takes after its name.
enum OptionKind {
    // Nothing; its variable, if any, takes 1 or 0.
    OPTION_SWITCH,
    // A whole factor, OPTION_SCALE_MIN to OPTION_SCALE_MAX, as the next argument or after "=".
    OPTION_FACTOR,
    // A file name of 1 to OPTION_PATH_MAX bytes, as the next argument.
    OPTION_FILE,
    // Nothing: the reading stops there, and the usage is asked for.
    OPTION_HELP,
};

// One option: what its name takes and where it goes (the one field of its kind: switch, factor or file),
// how the help shows it and which builds take it. A row leaves out what it has none of.
struct OptionRow {
    const char *name = nullptr;
    // Another spelling, or null.
    const char *alias = nullptr;
    OptionKind kind = OPTION_SWITCH;
    // The value as the usage names it ("N", "FILE"); null for none.
    const char *valueName = nullptr;
    // What a switch's variable must be, as its message says (every switch with a variable has it).
    const char *wants = nullptr;
    // The variable that counts when the option is not given (not even a bad one), or null.
    const char *variable = nullptr;
    // Its line in the help.
    const char *help = nullptr;
    unsigned builds = 0;
    // Rows with the same non-zero group exclude each other and share one bracket of the usage.
    int group = 0;
    // Taken as an argument that is no option (does not start with "-"), once; name is what the usage calls it.
    bool positional = false;
    bool ProgramOptions::*isOn = nullptr;
    int ProgramOptions::*factor = nullptr;
    const char *ProgramOptions::*file = nullptr;
};

extern const OptionRow OPTION_ROWS[];
extern const size_t OPTION_ROW_COUNT;

enum OptionsRead {
    OPTIONS_RUN,
    OPTIONS_HELP,
    OPTIONS_BAD,
};

// Reads a variable of the environment: getenv, or a test's own.
typedef char *(*VariableReader)(const char *name);

// Called by WinMain, and on Linux by main before it, with the program's arguments (argv[0] its name) and
// the builds whose options count: fills options from them and the environment. An option wins over its
// variable; an empty variable is none. OPTIONS_BAD leaves one line in message, without the program's name.
OptionsRead ReadProgramOptions(int argc, const char *const *argv, VariableReader readVariable, unsigned builds,
                               ProgramOptions *options, char *message, size_t messageSize);

// Called for --help: the usage line, a line for each option the builds take, and the controls, in text (no
// more than OPTION_HELP_SIZE bytes); false when it does not fit.
bool ProgramHelp(unsigned builds, char *text, size_t textSize);

// The options the program runs with: WinMain sets them before any window opens. Read where they are used:
// the window's placement and the presents (applib's, the SDL2 backend's), the pacer's wait, the main loop.
extern ProgramOptions programOptions;

#endif
