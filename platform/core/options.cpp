// The command line and environment of the program on systems that are not Windows: whether fullscreen
// keeps to whole factors, the pacer's wait and the replay files, and the backend's own options (the SDL2
// window's scale) through its hook.
#include <stdio.h>
#include <string.h>

#include "base/quote.h"
#include "platform/backend.h"
#include "platform/core/options.h"

// Turns the arguments and the environment into a few static answers that the getters at the end
// hand out. CoreReadOptions clears those answers, walks the arguments once, and passes what it
// does not know to the backend. It then lets the backend read the environment, checks that the
// replay options agree, and settles the low-power wait last. The first problem ends the reading
// with one line in message, so the getters are meaningful only after OPTIONS_RUN.
#define USAGE_LINE                                                                                     \
    "usage: vekmora [--scale N] [--integer-scale] [--low-power] [--record FILE | --no-record | --replay FILE]"
const char OPTIONS_USAGE[] = USAGE_LINE;
const char OPTIONS_HELP_TEXT[] =
    USAGE_LINE "\n"
    "  --scale N          each pixel as NxN screen pixels, N from 1 to 8 (also VEKMORA_SCALE=N)\n"
    "  --low-power        sleep between frames: a few percent of a core (also VEKMORA_LOW_POWER=1)\n"
    "  --integer-scale    fullscreen at whole factors only, not sharply scaled (also VEKMORA_INTEGER_SCALE=1)\n"
    "\n"
    "controls:\n"
    "  arrow keys         move the ship (so do the keypad's 8 4 6 2 with NumLock off)\n"
    "  space              fire\n"
    "  P or Pause         pause and resume\n"
    "  F11 or Alt+Enter   fullscreen and back (Esc leaves it)\n"
    "  gamepad            D-pad or left stick: move; south button or right trigger: fire\n"
    "The game pauses while its window is not active; close the window to quit.\n"
    "Every run is recorded in $XDG_STATE_HOME/vekmora/replays/ (the newest 20 kept);\n"
    "--record FILE records into FILE, --no-record records nothing, --replay FILE shows a replay.";

// The replay options' files, null when not given.
static const char *recordPath;
// Both paths point into argv and are not copied, so argv must outlive their use.
static const char *replayPath;
static bool recordingRefused;
static bool requestedLowPower;

OptionsResult CoreReadOptions(int argc, const char *const *argv, const char *lowPowerVariable, char *message,
                              size_t messageSize)
{
    BackendOptionsBegin();
    // Clearing first keeps a second call free of the first one's answers.
    recordPath = nullptr;
    replayPath = nullptr;
    recordingRefused = false;
    requestedLowPower = false;
    message[0] = '\0';
    bool lowPower = false;
    for (int i = 1; i < argc; i++) {
        const char *argument = argv[i];
        // Help ends the reading at once: later arguments and the environment go unchecked, while a
        // bad argument before it still wins.
        if (strcmp(argument, "--help") == 0 || strcmp(argument, "-h") == 0)
            return OPTIONS_HELP;
        if (strcmp(argument, "--low-power") == 0) {
            lowPower = true;
            continue;
        }
        if (strcmp(argument, "--no-record") == 0) {
            recordingRefused = true;
            continue;
        }
        // The fifth character tells the two apart, 'c' in --record and 'p' in --replay. Given
        // twice, the last file counts.
        if (strcmp(argument, "--record") == 0 || strcmp(argument, "--replay") == 0) {
            // The next argument is the file name whatever it looks like: "--record --low-power"
            // records into a file named --low-power.
            if (i + 1 >= argc || argv[i + 1][0] == '\0') {
                snprintf(message, messageSize, "%s needs a file name", argument);
                return OPTIONS_BAD;
            }
            (argument[4] == 'c' ? recordPath : replayPath) = argv[++i];
            continue;
        }
        // The rest may be the backend's own (the SDL2 window's --scale and --integer-scale).
        switch (BackendReadOption(argc, argv, &i, message, messageSize)) {
        // The index goes in by address, so the backend can step over an option's value.
        case BACKEND_OPTION_TAKEN:
            continue;
        case BACKEND_OPTION_BAD:
            return OPTIONS_BAD;
        // This leaves only the switch and falls to the refusal below.
        case BACKEND_OPTION_NOT_MINE:
            break;
        }
        snprintf(message, messageSize, "unknown argument %s (%s)", Quote(argument).c_str(), OPTIONS_USAGE);
        return OPTIONS_BAD;
    }
    if (!BackendReadEnvironment(message, messageSize))
        return OPTIONS_BAD;
    // Each option given counts as 1, and a sum above 1 is a conflict. The exception is --replay
    // with --no-record, which sums to 2 but agrees with itself; --record with --no-record is
    // refused, and so are all three together.
    if ((recordPath != nullptr) + (replayPath != nullptr) + recordingRefused > 1 &&
        !(replayPath && recordingRefused && !recordPath)) {
        snprintf(message, messageSize, "%s", "--record, --no-record and --replay exclude each other (a replay "
                                             "watched is not recorded)");
        return OPTIONS_BAD;
    }
    // 1 or 0 and nothing else, so a "yes" or "true" meant as on is not taken silently as off.
    if (!lowPower && lowPowerVariable && lowPowerVariable[0] != '\0') {
        // With --low-power given, the variable is not looked at, so even a bad value passes.
        if (strcmp(lowPowerVariable, "1") != 0 && strcmp(lowPowerVariable, "0") != 0) {
            snprintf(message, messageSize, "VEKMORA_LOW_POWER wants 1 (low-power wait) or 0, not %s",
                     Quote(lowPowerVariable).c_str());
            return OPTIONS_BAD;
        }
        lowPower = lowPowerVariable[0] == '1';
    }
    // Stored only once everything has passed; after a failure it stays false.
    requestedLowPower = lowPower;
    return OPTIONS_RUN;
}

const char *CoreRecordPath(void)
{
    return recordPath;
}

const char *CoreReplayPath(void)
{
    return replayPath;
}

bool CoreRecordingRefused(void)
{
    return recordingRefused;
}


bool CoreRequestedLowPower(void)
{
    return requestedLowPower;
}
