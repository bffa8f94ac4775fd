// Reading WinMain's command line: on Linux our main writes it, on Windows the user does.
#include "applib/command_line.h"

#include <string.h>

static const char LOW_POWER[] = "--low-power";
static const char RECORD[] = "--record ";
static const char REPLAY[] = "--replay ";

bool CommandLineHas(const char *commandLine, const char *word)
{
    size_t length = strlen(word);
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
    path[0] = '\0';
    if (commandLine == nullptr)
        return COMMAND_LINE_PLAY;
    size_t lowPower = sizeof LOW_POWER - 1;
    if (strncmp(commandLine, LOW_POWER, lowPower) == 0 && (commandLine[lowPower] == ' ' || commandLine[lowPower] == '\0'))
        commandLine += lowPower + strspn(commandLine + lowPower, " ");
    CommandLineReplay kind;
    if (strncmp(commandLine, RECORD, sizeof RECORD - 1) == 0)
        kind = COMMAND_LINE_RECORD;
    else if (strncmp(commandLine, REPLAY, sizeof REPLAY - 1) == 0)
        kind = COMMAND_LINE_WATCH;
    else
        return COMMAND_LINE_PLAY;
    const char *name = commandLine + sizeof RECORD - 1;
    size_t length = strlen(name);
    if (length >= 2 && name[0] == '"' && name[length - 1] == '"') {
        name++;
        length -= 2;
    }
    if (length == 0 || length >= pathSize)
        return COMMAND_LINE_PLAY;
    memcpy(path, name, length);
    path[length] = '\0';
    return kind;
}
