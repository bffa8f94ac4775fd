// The game's option table, its reading of argv and the environment, and the usage and help made from it.
#include "base/program_options.h"

#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include "base/quote.h"
#include "base/whole_number.h"

ProgramOptions programOptions;

static const unsigned EVERY_BUILD = OPTION_LINUX | OPTION_WINDOWS | OPTION_BROWSER;

// The replay options' group: at most one of them, but for --no-record beside --replay.
static const int REPLAY_GROUP = 1;

// In the order of the usage. The browser's page hands its entry the low-power wait, the low-latency present
// and a replay file only.
const OptionRow OPTION_ROWS[] = {
    {.name = "--scale", .kind = OPTION_FACTOR, .valueName = "N", .variable = "VEKMORA_SCALE",
     .help = "each pixel as NxN screen pixels, N from 1 to 8", .builds = OPTION_LINUX | OPTION_WINDOWS,
     .factor = &ProgramOptions::scale},
    {.name = "--integer-scale", .kind = OPTION_SWITCH, .wants = "0 or 1", .variable = "VEKMORA_INTEGER_SCALE",
     .help = "fullscreen at whole factors only, not sharply scaled", .builds = OPTION_LINUX | OPTION_WINDOWS,
     .isOn = &ProgramOptions::integerScale},
    {.name = "--low-power", .kind = OPTION_SWITCH, .wants = "1 (low-power wait) or 0", .variable = "VEKMORA_LOW_POWER",
     .help = "sleep between frames: a few percent of a core", .builds = EVERY_BUILD,
     .isOn = &ProgramOptions::lowPower},
    {.name = "--low-latency", .kind = OPTION_SWITCH, .wants = "1 (each frame shown at once) or 0",
     .variable = "VEKMORA_LOW_LATENCY",
     .help = "show each frame as soon as it is drawn: a frame sooner, for the same processor time",
     .builds = EVERY_BUILD, .isOn = &ProgramOptions::lowLatency},
    {.name = "--record", .kind = OPTION_FILE, .valueName = "FILE", .help = "record the run into FILE, replacing it",
     .builds = EVERY_BUILD, .group = REPLAY_GROUP, .file = &ProgramOptions::recordPath},
    // One option, said each system's way: where the runs go when it is not given.
    {.name = "--no-record", .kind = OPTION_SWITCH,
     .help = "record nothing (else every run goes to $XDG_STATE_HOME/vekmora/replays/, the newest 20 kept)",
     .builds = OPTION_LINUX, .group = REPLAY_GROUP, .isOn = &ProgramOptions::noRecord},
    {.name = "--no-record", .kind = OPTION_SWITCH,
     .help = "record nothing (else every run goes to %LOCALAPPDATA%\\Vekmora\\replays\\, the newest 20 kept)",
     .builds = OPTION_WINDOWS, .group = REPLAY_GROUP, .isOn = &ProgramOptions::noRecord},
    {.name = "--replay", .kind = OPTION_FILE, .valueName = "FILE", .help = "show the replay in FILE instead of playing",
     .builds = EVERY_BUILD, .group = REPLAY_GROUP, .file = &ProgramOptions::replayPath},
    // What opening a .replay file passes (Explorer's double-click, Open with, a drop on the program).
    {.name = "REPLAY", .kind = OPTION_FILE, .help = "a file name alone: show that replay, as --replay does",
     .builds = OPTION_LINUX | OPTION_WINDOWS, .group = REPLAY_GROUP, .positional = true,
     .file = &ProgramOptions::replayPath},
    {.name = "--controls", .kind = OPTION_FILE, .valueName = "FILE",
     .help = "the controls from FILE, not from the usual controls file (below)", .builds = OPTION_LINUX | OPTION_WINDOWS,
     .file = &ProgramOptions::controlsPath},
    {.name = "--check-controls", .kind = OPTION_SWITCH, .help = "show the controls the file gives, and exit",
     .builds = OPTION_LINUX | OPTION_WINDOWS, .isOn = &ProgramOptions::checkControls},
    {.name = "--help", .alias = "-h", .kind = OPTION_HELP, .help = "show this and exit",
     .builds = OPTION_LINUX | OPTION_WINDOWS, .isOn = &ProgramOptions::help},
};
const size_t OPTION_ROW_COUNT = sizeof OPTION_ROWS / sizeof OPTION_ROWS[0];

// Text written at the end of a buffer, as far as it fits.
struct Writer {
    char *text;
    size_t size;
    size_t length;
    bool cut;
};

// A writer at the start of text, which holds nothing yet.
static Writer Begin(char *text, size_t size)
{
    if (size > 0)
        text[0] = '\0';
    return Writer{text, size, 0, size == 0};
}

static void Append(Writer &out, const char *text)
{
    size_t length = strlen(text);
    if (out.length + length >= out.size) {
        out.cut = true;
        return;
    }
    memcpy(out.text + out.length, text, length + 1);
    out.length += length;
}

static bool Taken(const OptionRow &row, unsigned builds)
{
    return (row.builds & builds) != 0;
}

// Whether a row before OPTION_ROWS[i] that these builds take is in its group.
static bool GroupStartedBefore(size_t i, unsigned builds)
{
    for (size_t earlier = 0; earlier < i; earlier++) {
        if (OPTION_ROWS[i].group != 0 && OPTION_ROWS[earlier].group == OPTION_ROWS[i].group &&
            Taken(OPTION_ROWS[earlier], builds))
            return true;
    }
    return false;
}

// "usage: vekmora [--scale N] ... [--record FILE | --replay FILE]": a bracket a row, a group's rows in one.
static void AppendUsage(Writer &out, unsigned builds)
{
    Append(out, "usage: vekmora");
    for (size_t i = 0; i < OPTION_ROW_COUNT; i++) {
        const OptionRow &row = OPTION_ROWS[i];
        if (!Taken(row, builds) || row.kind == OPTION_HELP || GroupStartedBefore(i, builds))
            continue;
        Append(out, " [");
        for (size_t j = i; j < OPTION_ROW_COUNT; j++) {
            const OptionRow &member = OPTION_ROWS[j];
            if (j != i && (row.group == 0 || member.group != row.group || !Taken(member, builds)))
                continue;
            if (j != i)
                Append(out, " | ");
            Append(out, member.name);
            if (member.valueName) {
                Append(out, " ");
                Append(out, member.valueName);
            }
        }
        Append(out, "]");
    }
}

bool ProgramHelp(unsigned builds, char *text, size_t textSize)
{
    Writer out = Begin(text, textSize);
    AppendUsage(out, builds);
    for (const OptionRow &row : OPTION_ROWS) {
        if (!Taken(row, builds))
            continue;
        char label[64];
        snprintf(label, sizeof label, "%s%s%s%s%s", row.name, row.valueName ? " " : "",
                 row.valueName ? row.valueName : "", row.alias ? ", " : "", row.alias ? row.alias : "");
        char line[256];
        int length = snprintf(line, sizeof line, "\n  %-18s %s", label, row.help);
        if (row.variable && length > 0 && (size_t)length < sizeof line)
            snprintf(line + length, sizeof line - (size_t)length, " (also %s=%s)", row.variable,
                     row.valueName ? row.valueName : "1");
        Append(out, line);
    }
    return !out.cut;
}

// The row argument names for these builds; attached receives a factor's value written "--scale=N", else null.
static const OptionRow *FindRow(const char *argument, unsigned builds, const char **attached)
{
    *attached = nullptr;
    for (const OptionRow &row : OPTION_ROWS) {
        if (!Taken(row, builds) || row.positional)
            continue;
        if (strcmp(argument, row.name) == 0 || (row.alias && strcmp(argument, row.alias) == 0))
            return &row;
        size_t length = strlen(row.name);
        if (row.kind == OPTION_FACTOR && strncmp(argument, row.name, length) == 0 && argument[length] == '=') {
            *attached = argument + length + 1;
            return &row;
        }
    }
    return nullptr;
}

// The positional row these builds take, when it is not given yet: argument is its value.
static const OptionRow *PositionalRow(const char *argument, unsigned builds, const bool *given, const char **value)
{
    for (size_t i = 0; i < OPTION_ROW_COUNT; i++) {
        if (OPTION_ROWS[i].positional && Taken(OPTION_ROWS[i], builds) && !given[i]) {
            *value = argument;
            return &OPTION_ROWS[i];
        }
    }
    return nullptr;
}

// before, the outside text quoted (no terminal escape reaches the screen, and a long one is cut short), after.
static void SayQuoted(char *message, size_t messageSize, const char *before, const char *text, const char *after)
{
    snprintf(message, messageSize, "%s%s%s", before, Quote(text).c_str(), after);
}

// The value of row, from the command line or from its variable (source names which): into options.
static bool TakeValue(const OptionRow &row, const char *source, const char *value, bool fromVariable,
                      ProgramOptions *options, char *message, size_t messageSize)
{
    char before[128];
    switch (row.kind) {
    case OPTION_SWITCH:
        // 1 or 0 and nothing else, so a "yes" or "true" meant as on is not taken silently as off.
        if (fromVariable && strcmp(value, "1") != 0 && strcmp(value, "0") != 0) {
            snprintf(before, sizeof before, "%s wants %s, not ", source, row.wants);
            SayQuoted(message, messageSize, before, value, "");
            return false;
        }
        options->*row.isOn = !fromVariable || value[0] == '1';
        return true;
    case OPTION_FACTOR: {
        uint64_t factor = 0;
        if (!ParseWholeNumber(value, OPTION_SCALE_MAX, factor) || factor < OPTION_SCALE_MIN) {
            snprintf(before, sizeof before, "%s wants a whole number from %d to %d, not ", source,
                     OPTION_SCALE_MIN, OPTION_SCALE_MAX);
            SayQuoted(message, messageSize, before, value, "");
            return false;
        }
        options->*row.factor = (int)factor;
        return true;
    }
    case OPTION_FILE:
        if (value[0] == '\0') {
            snprintf(message, messageSize, "%s needs a file name", source);
            return false;
        }
        if (strlen(value) > OPTION_PATH_MAX) {
            snprintf(message, messageSize, "%s: the file name is too long (more than %d bytes)", source,
                     OPTION_PATH_MAX);
            return false;
        }
        options->*row.file = value;
        return true;
    case OPTION_HELP:
        options->*row.isOn = true;
        return true;
    }
    return false;
}

// The replay group's rows given, of which one may be: --no-record beside --replay says nothing new, as a
// replay watched is not recorded.
static bool ReplayOptionsAgree(const bool *given, const ProgramOptions &options, unsigned builds, char *message,
                               size_t messageSize)
{
    int count = 0;
    int members = 0;
    for (size_t i = 0; i < OPTION_ROW_COUNT; i++) {
        bool member = OPTION_ROWS[i].group == REPLAY_GROUP && Taken(OPTION_ROWS[i], builds);
        members += member;
        count += member && given[i];
    }
    if (count <= 1 || (count == 2 && options.noRecord && options.replayPath))
        return true;
    // "--record, --no-record and --replay exclude each other", of the rows these builds take
    Writer out = Begin(message, messageSize);
    int named = 0;
    for (const OptionRow &row : OPTION_ROWS) {
        if (row.group != REPLAY_GROUP || !Taken(row, builds))
            continue;
        named++;
        Append(out, named == 1 ? "" : named == members ? " and " : ", ");
        Append(out, row.name);
    }
    Append(out, " exclude each other (a replay watched is not recorded)");
    return false;
}

OptionsRead ReadProgramOptions(int argc, const char *const *argv, VariableReader readVariable, unsigned builds,
                               ProgramOptions *options, char *message, size_t messageSize)
{
    *options = ProgramOptions{};
    message[0] = '\0';
    bool given[sizeof OPTION_ROWS / sizeof OPTION_ROWS[0]] = {};
    for (int i = 1; i < argc; i++) {
        const char *value;
        const OptionRow *row = FindRow(argv[i], builds, &value);
        if (!row && argv[i][0] != '-' && argv[i][0] != '\0')
            row = PositionalRow(argv[i], builds, given, &value);
        if (!row) {
            char usage[OPTION_MESSAGE_SIZE / 2];
            Writer out = Begin(usage, sizeof usage);
            Append(out, " (");
            AppendUsage(out, builds);
            Append(out, ")");
            SayQuoted(message, messageSize, "unknown argument ", argv[i], usage);
            return OPTIONS_BAD;
        }
        given[row - OPTION_ROWS] = true;
        if (!value && (row->kind == OPTION_FACTOR || row->kind == OPTION_FILE)) {
            if (i + 1 >= argc) {
                if (row->kind == OPTION_FACTOR)
                    snprintf(message, messageSize, "%s needs a whole number from %d to %d", row->name,
                             OPTION_SCALE_MIN, OPTION_SCALE_MAX);
                else
                    snprintf(message, messageSize, "%s needs a file name", row->name);
                return OPTIONS_BAD;
            }
            value = argv[++i];
        }
        if (!TakeValue(*row, row->name, value, false, options, message, messageSize))
            return OPTIONS_BAD;
        if (row->kind == OPTION_HELP)
            return OPTIONS_HELP;
    }
    // A variable counts only where the command line says nothing.
    for (size_t i = 0; i < OPTION_ROW_COUNT; i++) {
        const OptionRow &row = OPTION_ROWS[i];
        const char *value = Taken(row, builds) && row.variable && !given[i] ? readVariable(row.variable) : nullptr;
        if (value && value[0] != '\0' && !TakeValue(row, row.variable, value, true, options, message, messageSize))
            return OPTIONS_BAD;
    }
    if (!ReplayOptionsAgree(given, *options, builds, message, messageSize))
        return OPTIONS_BAD;
    return OPTIONS_RUN;
}
