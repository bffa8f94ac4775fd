// Reading WinMain's command line: on Linux our main writes it, on Windows the user does.
#include "applib/command_line.h"

#include <string.h>

// The words that may come before a replay's option, in either order.
static const char *const LEADING_WORDS[] = {"--low-power", "--integer-scale"};
static const char RECORD[] = "--record ";
static const char REPLAY[] = "--replay ";

bool CommandLineHas(const char *commandLine, const char *word)
{
    size_t length = strlen(word);
    // A null line is read as an empty one; whole tokens are compared, so "--low-powered" does not
    // count as "--low-power".
    for (const char *at = commandLine ? commandLine : ""; *at != '\0';) {
        size_t token = strcspn(at, " \t");
        if (token == length && strncmp(at, word, length) == 0)
            return true;
        at += token;
        at += strspn(at, " \t");
    }
    return false;
}

CommandLineReplay ReadCommandLine(const char *commandLine, char *path, size_t pathSize)
{
    // Emptied before any return, so every COMMAND_LINE_PLAY result leaves an empty path; pathSize
    // must be at least 1.
    path[0] = '\0';
    if (commandLine == nullptr)
        return COMMAND_LINE_PLAY;
    // Passes repeat until one skips nothing, which is what lets the words come in either order.
    for (bool skipped = true; skipped;) {
        skipped = false;
        for (const char *word : LEADING_WORDS) {
            size_t length = strlen(word);
            if (strncmp(commandLine, word, length) == 0 &&
                (commandLine[length] == ' ' || commandLine[length] == '\0')) {
                commandLine += length + strspn(commandLine + length, " ");
                skipped = true;
            }
        }
    }
    CommandLineReplay kind;
    if (strncmp(commandLine, RECORD, sizeof RECORD - 1) == 0)
        kind = COMMAND_LINE_RECORD;
    else if (strncmp(commandLine, REPLAY, sizeof REPLAY - 1) == 0)
        kind = COMMAND_LINE_WATCH;
    else
        return COMMAND_LINE_PLAY;
    // Serves both options because RECORD and REPLAY are equally long, 9 characters each with the
    // space.
    const char *name = commandLine + sizeof RECORD - 1;
    size_t length = strlen(name);
    // The minimum of 2 keeps a lone quote from counting as both ends; "" leaves length 0 and plays
    // unrecorded.
    if (length >= 2 && name[0] == '"' && name[length - 1] == '"') {
        name++;
        length -= 2;
    }
    if (length == 0 || length >= pathSize)
        return COMMAND_LINE_PLAY;
    // Copied by length, since a closing quote still follows the name in the command line.
    memcpy(path, name, length);
    path[length] = '\0';
    return kind;
}
