// The replay folder: made private, never reached through another user's link; a file per run, the newest kept.
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <pwd.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include "base/whole_number.h"
#include "platform/core/notice.h"
#include "platform/core/replay_folder.h"

enum {
    FOLDER_SIZE = 4096,
    // Names tried for one second's start: "...Z.replay", then "...Z-2.replay" and on.
    SAME_SECOND_NAMES = 99,
};

static const char EXTENSION[] = ".replay";

// Makes every missing folder of path, as mkdir -p does, new ones private.
static bool MakeFolders(char *path)
{
    for (char *slash = strchr(path + 1, '/');; slash = strchr(slash + 1, '/')) {
        if (slash)
            *slash = '\0';
        bool made = mkdir(path, 0700) == 0 || errno == EEXIST;
        if (slash)
            *slash = '/';
        if (!made)
            return false;
        if (!slash || slash[1] == '\0')
            return true;
    }
}

// The folder name inside parent, made if missing, opened without following a link, and trusted only when
// it is ours and nobody else may write in it.
static int OpenOwnFolder(int parent, const char *name)
{
    if (mkdirat(parent, name, 0700) != 0 && errno != EEXIST)
        return -1;
    int folder = openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0)
        return -1;
    struct stat info;
    if (fstat(folder, &info) != 0 || info.st_uid != geteuid() || (info.st_mode & 022) != 0) {
        close(folder);
        errno = EPERM;
        return -1;
    }
    return folder;
}

// The state folder: $XDG_STATE_HOME when it is an absolute path, else ~/.local/state.
static bool StateFolder(char *folder)
{
    const char *stateHome = getenv("XDG_STATE_HOME");
    if (stateHome && stateHome[0] == '/')
        return snprintf(folder, FOLDER_SIZE, "%s", stateHome) < FOLDER_SIZE;
    const char *home = getenv("HOME");
    struct passwd *user = home && home[0] == '/' ? nullptr : getpwuid(geteuid());
    if (user)
        home = user->pw_dir;
    return home && home[0] == '/' && snprintf(folder, FOLDER_SIZE, "%s/.local/state", home) < FOLDER_SIZE;
}

bool CoreCreateReplayFile(char *path, size_t pathSize)
{
    char state[FOLDER_SIZE];
    if (!StateFolder(state)) {
        CoreNotice("no folder for the replays (neither XDG_STATE_HOME nor HOME is an absolute path); the game "
                   "plays unrecorded");
        return false;
    }
    int base = -1, own = -1, folder = -1;
    bool opened = MakeFolders(state) && (base = open(state, O_RDONLY | O_DIRECTORY | O_CLOEXEC)) >= 0 &&
                  (own = OpenOwnFolder(base, "vekmora")) >= 0 && (folder = OpenOwnFolder(own, "replays")) >= 0;
    int reason = errno;
    if (base >= 0)
        close(base);
    if (own >= 0)
        close(own);
    if (!opened) {
        CoreNotice("cannot keep the replays in %s/vekmora/replays: %s; the game plays unrecorded", state,
                   reason == EPERM ? "it is not a folder of this user's that only they may write in"
                                   : strerror(reason));
        return false;
    }

    char stamp[32];
    time_t now = time(nullptr);
    struct tm utc;
    strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%SZ", gmtime_r(&now, &utc));
    char name[64];
    int file = -1;
    for (int i = 1; file < 0 && i <= SAME_SECOND_NAMES; i++) {
        if (i == 1)
            snprintf(name, sizeof name, "%s%s", stamp, EXTENSION);
        else
            snprintf(name, sizeof name, "%s-%d%s", stamp, i, EXTENSION);
        file = openat(folder, name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (file < 0 && errno != EEXIST)
            break;
    }
    reason = errno;
    close(folder);
    if (file < 0 || snprintf(path, pathSize, "%s/vekmora/replays/%s", state, name) >= (int)pathSize) {
        if (file >= 0)
            close(file);
        CoreNotice("cannot make a replay in %s/vekmora/replays: %s; the game plays unrecorded", state,
                   file < 0 ? strerror(reason) : "its path is too long");
        return false;
    }
    close(file);
    return true;
}

// A name the folder's files get: YYYYMMDD-HHMMSSZ, "-N" for a later start in the same second, .replay.
// Its order: the time, then N (1 when it has none); 0 for any other name.
static long ReplayOrder(const char *name, char *stamp)
{
    size_t length = strlen(name);
    const size_t STAMP = 16;
    if (length < STAMP + sizeof EXTENSION - 1 || strcmp(name + length - (sizeof EXTENSION - 1), EXTENSION) != 0)
        return 0;
    for (size_t i = 0; i < STAMP; i++) {
        bool fits = i == 8 ? name[i] == '-' : i == 15 ? name[i] == 'Z' : name[i] >= '0' && name[i] <= '9';
        if (!fits)
            return 0;
    }
    uint64_t number = 1;
    size_t rest = length - (sizeof EXTENSION - 1) - STAMP;
    if (rest > 0 &&
        (rest < 2 || rest > 3 || name[STAMP] != '-' || !ReadWholeNumber(name + STAMP + 1, rest - 1, 99, &number)))
        return 0;
    memcpy(stamp, name, STAMP);
    stamp[STAMP] = '\0';
    return (long)number;
}

struct Kept {
    char name[64];
    char stamp[17];
    long number;
};

static int NewerFirst(const void *a, const void *b)
{
    const Kept *left = (const Kept *)a;
    const Kept *right = (const Kept *)b;
    int order = strcmp(right->stamp, left->stamp);
    return order != 0 ? order : (right->number > left->number) - (right->number < left->number);
}

void CoreTidyReplays(const char *path)
{
    char folderPath[FOLDER_SIZE];
    snprintf(folderPath, sizeof folderPath, "%s", path);
    char *slash = strrchr(folderPath, '/');
    if (!slash)
        return;
    *slash = '\0';
    int folder = open(folderPath, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0)
        return;
    struct stat info;
    if (fstatat(folder, slash + 1, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode) && info.st_size == 0)
        unlinkat(folder, slash + 1, 0);

    DIR *listing = fdopendir(folder);
    if (!listing) {
        close(folder);
        return;
    }
    Kept *replays = nullptr;
    size_t count = 0, capacity = 0;
    while (struct dirent *entry = readdir(listing)) {
        Kept replay;
        replay.number = ReplayOrder(entry->d_name, replay.stamp);
        if (replay.number == 0)
            continue;
        if (count == capacity) {
            size_t larger = capacity ? capacity * 2 : 64;
            Kept *grown = (Kept *)realloc(replays, larger * sizeof(Kept));
            if (!grown)
                break;
            replays = grown;
            capacity = larger;
        }
        // a replay's name is at most 26 bytes long
        memcpy(replay.name, entry->d_name, strlen(entry->d_name) + 1);
        replays[count++] = replay;
    }
    if (count > REPLAYS_KEPT) {
        qsort(replays, count, sizeof(Kept), NewerFirst);
        for (size_t i = REPLAYS_KEPT; i < count; i++)
            unlinkat(dirfd(listing), replays[i].name, 0);
    }
    free(replays);
    closedir(listing);
}
