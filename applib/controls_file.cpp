// Reading the controls file: a few KiB at most, whatever its bytes, through the system's file calls.
#include "applib/controls_file.h"

#include <stdio.h>
#include <string.h>

#include "applib/command_line.h"
#include "applib/controls_place.h"
#include "applib/input.h"
#include "applib/say.h"
#include "base/program_options.h"
#include "platform/win32.h"

enum {
    PATH_SIZE = OPTION_PATH_MAX + 1,
    READ_SIZE = 4096,
};

enum FileRead {
    FILE_READ,
    // No file where none was named: the defaults, as with no file at all.
    FILE_ABSENT,
    FILE_FAILED,
};

// Why a file cannot be opened, from the system's error.
static const char *OpenFailure(DWORD error)
{
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND: return "there is no such file";
    case ERROR_ACCESS_DENIED: return "it may not be read, or it is no file";
    case ERROR_CANT_RESOLVE_FILENAME:
        return "a link on its way is not followed (another user's in a folder others can write, or too many)";
    case ERROR_NOT_ENOUGH_MEMORY: return "out of memory";
    default: return "the system refuses to open it";
    }
}

// The file at path, read into reader (BeginControls done), no more than its first CONTROLS_TEXT_MAX bytes
// and the one past them; a failure is said, but the absence of a file not named by --controls.
static FileRead ReadFileInto(const char *path, bool named, ControlsReader *reader)
{
    char problem[OPTION_PATH_MAX + 200];
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        DWORD error = GetLastError();
        if (!named && (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND))
            return FILE_ABSENT;
        snprintf(problem, sizeof problem, "cannot read the controls file %s: %s; the default controls play", path,
                 OpenFailure(error));
        SayProblem(problem);
        return FILE_FAILED;
    }
    // A device or a pipe could make the reading wait for ever.
    bool failed = GetFileType(file) != FILE_TYPE_DISK;
    static char buffer[READ_SIZE];
    DWORD got = 0;
    size_t total = 0;
    while (!failed && total <= CONTROLS_TEXT_MAX) {
        if (!ReadFile(file, buffer, sizeof buffer, &got, nullptr)) {
            failed = true;
            break;
        }
        if (got == 0)
            break;
        ReadControls(reader, buffer, got);
        total += got;
    }
    CloseHandle(file);
    if (failed) {
        snprintf(problem, sizeof problem, "cannot read the controls file %s: it is no file, or reading it fails; the "
                                          "default controls play",
                 path);
        SayProblem(problem);
        return FILE_FAILED;
    }
    FinishControls(reader);
    return FILE_READ;
}

// The controls file: --controls FILE, else the usual place's; path is empty when there is none.
static bool FilePath(char *path, size_t size)
{
    if (programOptions.controlsPath) {
        snprintf(path, size, "%s", programOptions.controlsPath);
        return true;
    }
    if (!ControlsFilePlace(path, size))
        path[0] = '\0';
    return false;
}

// Reads the file into reader and says its bad lines; how it went.
static FileRead ReadAndSay(ControlsReader *reader, char *path)
{
    bool named = FilePath(path, PATH_SIZE);
    BeginControls(reader, THIS_BUILD);
    if (path[0] == '\0')
        return FILE_ABSENT;
    FileRead read = ReadFileInto(path, named, reader);
    if (read == FILE_READ && reader->problemCount > 0) {
        static char problems[CONTROLS_PROBLEMS_SIZE];
        ControlsProblems(reader, problems, sizeof problems);
        char subject[PATH_SIZE + 8];
        snprintf(subject, sizeof subject, "%s:", path);
        SayProblems(subject, problems);
    }
    return read;
}

void ReadControlsFile(void)
{
    static ControlsReader reader;
    static char path[PATH_SIZE];
    if (ReadAndSay(&reader, path) == FILE_READ)
        ApplyControls(reader.layout);
}

int CheckControlsFile(void)
{
    static ControlsReader reader;
    static char path[PATH_SIZE];
    FileRead read = ReadAndSay(&reader, path);
    static char layout[CONTROLS_TEXT_SIZE];
    ControlsLayoutText(reader.layout, layout, sizeof layout);
    // the help's writing ends the text's last line
    layout[strlen(layout) - 1] = '\0';
    static char text[(size_t)PATH_SIZE + CONTROLS_TEXT_SIZE + 100];
    if (read == FILE_READ)
        snprintf(text, sizeof text, "The controls of %s:\n%s", path, layout);
    else if (read == FILE_ABSENT && path[0] != '\0')
        snprintf(text, sizeof text, "No controls file at %s: the default controls.\n%s", path, layout);
    else
        snprintf(text, sizeof text, "The default controls:\n%s", layout);
    bool shown = SayHelp(text);
    return read == FILE_FAILED || reader.problemCount > 0 ? 2 : shown ? 0 : 1;
}
