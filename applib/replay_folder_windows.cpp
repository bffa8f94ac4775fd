// The replay folder on Windows: %LOCALAPPDATA%\Vekmora\replays\, a file per run named by its start in UTC,
// the newest kept.
#include "applib/replay_folder.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "applib/replay_record.h"
#include "applib/say.h"
#include "base/replay_files.h"

static struct {
    // The run records into the folder's file name.
    bool recording;
    char folder[MAX_PATH];
    char name[REPLAY_NAME_SIZE];
} run;

// Said once: the folder (or a file in it) cannot be used, and why; the game plays on unrecorded.
static void SayUnusable(HWND window, const char *place, DWORD error)
{
    char words[256];
    DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0,
                                  words, sizeof words, nullptr);
    if (error == ERROR_DIRECTORY)
        length = (DWORD)snprintf(words, sizeof words, "a file stands where the folder belongs");
    else if (length == 0)
        length = (DWORD)snprintf(words, sizeof words, "error %lu", (unsigned long)error);
    // the system's sentence ends in a full stop and a line end
    while (length > 0 && strchr(". \r\n", words[length - 1]))
        words[--length] = '\0';
    char text[MAX_PATH + sizeof words + 64];
    snprintf(text, sizeof text, "cannot keep the replays in %s: %s; the game plays unrecorded", place, words);
    SayNotice(window, text);
}

// folder, made when missing: false, with the reason in GetLastError, when it is not a folder or cannot be.
static bool MakeFolder(const char *folder)
{
    if (!CreateDirectoryA(folder, nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
        return false;
    DWORD attributes = GetFileAttributesA(folder);
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return false;
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        SetLastError(ERROR_DIRECTORY);
        return false;
    }
    return true;
}

void RecordIntoReplayFolder(HWND window)
{
    char local[MAX_PATH];
    DWORD length = GetEnvironmentVariableA("LOCALAPPDATA", local, sizeof local);
    if (length == 0 || length >= sizeof local) {
        SayNotice(window, "no folder for the replays (LOCALAPPDATA names none); the game plays unrecorded");
        return;
    }
    // each folder made in turn; the name of a replay must fit after the last
    int written = snprintf(run.folder, sizeof run.folder, "%s\\Vekmora", local);
    if (written < 0 || (size_t)written + sizeof "\\replays\\" + REPLAY_NAME_SIZE > sizeof run.folder) {
        SayUnusable(window, local, ERROR_FILENAME_EXCED_RANGE);
        return;
    }
    if (!MakeFolder(run.folder)) {
        SayUnusable(window, run.folder, GetLastError());
        return;
    }
    strcat(run.folder, "\\replays");
    if (!MakeFolder(run.folder)) {
        SayUnusable(window, run.folder, GetLastError());
        return;
    }

    SYSTEMTIME now;
    GetSystemTime(&now);
    ReplayTime start = {now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond};
    char path[MAX_PATH];
    HANDLE file = INVALID_HANDLE_VALUE;
    // a new name, never a file that is there already
    for (int i = 1; file == INVALID_HANDLE_VALUE && i <= SAME_SECOND_NAMES; i++) {
        ReplayFileName(start, i, run.name);
        snprintf(path, sizeof path, "%s\\%s", run.folder, run.name);
        file = CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS)
            break;
    }
    if (file == INVALID_HANDLE_VALUE) {
        SayUnusable(window, run.folder, GetLastError());
        return;
    }
    StartRecordingInto(file, path);
    run.recording = true;
}

static int64_t Joined(DWORD high, DWORD low)
{
    return (int64_t)(((uint64_t)high << 32) | low);
}

// Another copy of the game writes the file: it is open for writing, which this look, sharing only
// reading, is refused for.
static bool InUse(const char *path)
{
    HANDLE look = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                              nullptr);
    if (look == INVALID_HANDLE_VALUE)
        return GetLastError() == ERROR_SHARING_VIOLATION;
    CloseHandle(look);
    return false;
}

void TidyReplayFolder(void)
{
    if (!run.recording)
        return;
    char path[MAX_PATH];
    snprintf(path, sizeof path, "%s\\*", run.folder);
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(path, &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    // The replays listed: their names apart from the entries, which the choice sorts.
    ReplayEntry *entries = nullptr;
    char (*names)[REPLAY_NAME_SIZE] = nullptr;
    size_t count = 0, capacity = 0;
    do {
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || strlen(found.cFileName) >= REPLAY_NAME_SIZE ||
            !IsReplayFileName(found.cFileName))
            continue;
        if (count == capacity) {
            size_t larger = capacity ? capacity * 2 : 64;
            ReplayEntry *moreEntries = (ReplayEntry *)realloc(entries, larger * sizeof *entries);
            if (moreEntries)
                entries = moreEntries;
            char(*moreNames)[REPLAY_NAME_SIZE] = (char(*)[REPLAY_NAME_SIZE])realloc(names, larger * sizeof *names);
            if (moreNames)
                names = moreNames;
            if (!moreEntries || !moreNames)
                break;
            capacity = larger;
        }
        strcpy(names[count], found.cFileName);
        snprintf(path, sizeof path, "%s\\%s", run.folder, found.cFileName);
        ReplayEntry &entry = entries[count++];
        entry.modified = Joined(found.ftLastWriteTime.dwHighDateTime, found.ftLastWriteTime.dwLowDateTime);
        entry.size = Joined(found.nFileSizeHigh, found.nFileSizeLow);
        entry.inUse = InUse(path);
        entry.justWritten = strcmp(found.cFileName, run.name) == 0;
    } while (FindNextFileA(search, &found));
    FindClose(search);

    for (size_t i = 0; i < count; i++)
        entries[i].name = names[i];
    ChooseReplaysToRemove(entries, count);
    for (size_t i = 0; i < count; i++) {
        if (!entries[i].remove)
            continue;
        snprintf(path, sizeof path, "%s\\%s", run.folder, entries[i].name);
        DeleteFileA(path);
    }
    free(entries);
    free(names);
}
