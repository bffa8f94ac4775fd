// The replay folder: made private, reached one folder at a time through descriptors and never through another
// user's link; a file per run, the newest kept.
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <pwd.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include "base/folder_walk.h"
#include "platform/core/notice.h"
#include "platform/core/replay_folder.h"

// The state folder: $XDG_STATE_HOME when it is an absolute path, else ~/.local/state.
static bool StateFolder(char *folder, size_t size)
{
    const char *stateHome = getenv("XDG_STATE_HOME");
    if (stateHome && stateHome[0] == '/')
        return snprintf(folder, size, "%s", stateHome) < (int)size;
    const char *home = getenv("HOME");
    struct passwd *user = home && home[0] == '/' ? nullptr : getpwuid(geteuid());
    if (user)
        home = user->pw_dir;
    return home && home[0] == '/' && snprintf(folder, size, "%s/.local/state", home) < (int)size;
}

// Nobody but this user may put anything in a folder that is theirs and that only they may write in.
static bool OwnAndPrivate(int folder)
{
    struct stat info;
    return fstat(folder, &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == geteuid() &&
           (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

static const char NOT_PRIVATE[] = "is not a folder of this user's that only they may write in";

// The folder name inside parent, made if missing, opened without following a link, and trusted only when
// it is this user's own; null, or what is wrong with it in *wrong (else errno says it).
static int OpenOwnFolder(int parent, const char *name, const char **wrong)
{
    *wrong = nullptr;
    if (mkdirat(parent, name, 0700) != 0 && errno != EEXIST)
        return -1;
    int folder = openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0) {
        int error = errno;
        struct stat info;
        if (fstatat(parent, name, &info, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISDIR(info.st_mode))
            *wrong = S_ISLNK(info.st_mode) ? "is a link, and the replays are never kept through one"
                                           : "is not a folder";
        errno = error;
        return -1;
    }
    if (!OwnAndPrivate(folder)) {
        close(folder);
        *wrong = NOT_PRIVATE;
        return -1;
    }
    return folder;
}

static void SayUnusable(const char *state, const char *place, const char *reason)
{
    CoreNotice("cannot keep the replays in %s/vekmora/replays: %s %s; the game plays unrecorded", state, place,
               reason);
}

int CoreOpenReplayFolder(char *path, size_t pathSize)
{
    char state[PATH_MAX];
    if (!StateFolder(state, sizeof state)) {
        CoreNotice("no folder for the replays (neither XDG_STATE_HOME nor HOME is an absolute path, or it is "
                   "too long); the game plays unrecorded");
        return -1;
    }
    FolderWalk walk = {true, 0, false};
    int base = OpenFolderAlong(AT_FDCWD, state, &walk);
    if (base < 0) {
        SayUnusable(state, state, walk.foreign ? "is reached through another user's link in a folder others can write"
                                               : strerror(errno));
        return -1;
    }
    if (!OwnAndPrivate(base)) {
        close(base);
        SayUnusable(state, state, NOT_PRIVATE);
        return -1;
    }
    const char *wrong = nullptr;
    int own = OpenOwnFolder(base, "vekmora", &wrong);
    close(base);
    if (own < 0) {
        SayUnusable(state, "vekmora", wrong ? wrong : strerror(errno));
        return -1;
    }
    int folder = OpenOwnFolder(own, "replays", &wrong);
    close(own);
    if (folder < 0) {
        SayUnusable(state, "vekmora/replays", wrong ? wrong : strerror(errno));
        return -1;
    }
    if (snprintf(path, pathSize, "%s/vekmora/replays", state) >= (int)pathSize) {
        close(folder);
        SayUnusable(state, "its path", "is too long");
        return -1;
    }
    return folder;
}

void CoreReplayName(long long now, int index, char *name)
{
    time_t seconds = (time_t)now;
    struct tm utc;
    gmtime_r(&seconds, &utc);
    ReplayTime start = {utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec};
    ReplayFileName(start, index, name);
}

// Whether another copy of the game holds the file's lock, writing it.
static bool InUse(int folder, const char *name)
{
    int file = openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (file < 0)
        return false;
    bool locked = flock(file, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    close(file);
    return locked;
}

// Removes the replay name of folder unless a copy of the game has taken its lock since it was looked at;
// looked at again as opened, so the file removed is the file whose lock was taken.
static void RemoveUnlessWritten(int folder, const char *name)
{
    int file = openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (file < 0)
        return;
    struct stat opened, named;
    if (flock(file, LOCK_EX | LOCK_NB) == 0 && fstat(file, &opened) == 0 &&
        fstatat(folder, name, &named, AT_SYMLINK_NOFOLLOW) == 0 && opened.st_ino == named.st_ino &&
        opened.st_dev == named.st_dev)
        unlinkat(folder, name, 0);
    close(file);
}

// An entry of the listing, with room for its name (the listing's own is gone with the next entry).
struct Listed {
    ReplayEntry entry;
    char name[REPLAY_NAME_SIZE];
};

void CorePruneReplays(int folder, const struct stat *kept)
{
    int listed = dup(folder);
    DIR *listing = listed >= 0 ? fdopendir(listed) : nullptr;
    if (!listing) {
        if (listed >= 0)
            close(listed);
        return;
    }
    Listed *replays = nullptr;
    size_t count = 0, capacity = 0;
    while (struct dirent *found = readdir(listing)) {
        struct stat info;
        size_t length = strlen(found->d_name);
        if (!IsReplayFileName(found->d_name) || length >= REPLAY_NAME_SIZE ||
            fstatat(folder, found->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode))
            continue;
        if (count == capacity) {
            size_t larger = capacity ? capacity * 2 : 64;
            Listed *grown = (Listed *)realloc(replays, larger * sizeof *grown);
            if (!grown)
                break;
            replays = grown;
            capacity = larger;
        }
        Listed &replay = replays[count++];
        memcpy(replay.name, found->d_name, length + 1);
        replay.entry = ReplayEntry{};
        replay.entry.modified = (int64_t)info.st_mtim.tv_sec * 1000000000 + info.st_mtim.tv_nsec;
        replay.entry.size = (int64_t)info.st_size;
        replay.entry.justWritten = kept && info.st_ino == kept->st_ino && info.st_dev == kept->st_dev;
    }
    closedir(listing);
    // the names are pointed to once the array has stopped moving
    ReplayEntry *entries = count ? (ReplayEntry *)malloc(count * sizeof *entries) : nullptr;
    if (count && !entries) {
        free(replays);
        return;
    }
    for (size_t i = 0; i < count; i++) {
        entries[i] = replays[i].entry;
        entries[i].name = replays[i].name;
        entries[i].inUse = count > REPLAYS_KEPT && InUse(folder, replays[i].name);
    }
    ChooseReplaysToRemove(entries, count);
    for (size_t i = 0; i < count; i++) {
        if (entries[i].remove)
            RemoveUnlessWritten(folder, entries[i].name);
    }
    free(entries);
    free(replays);
}
