// The run's replay file: made unnamed in its folder's descriptor and locked before WinMain, named when the
// recorder creates it, so that a run that records nothing leaves nothing and replaces nothing.
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <string.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include "base/folder_walk.h"
#include "base/new_file.h"
#include "base/program_options.h"
#include "platform/core/instance.h"
#include "platform/core/notice.h"
#include "platform/core/replay_file.h"
#include "platform/core/replay_folder.h"

enum {
    // Room for WinMain's --record path, as long as the options take one.
    REPLAY_PATH_SIZE = OPTION_PATH_MAX + 1,
};

static struct {
    // A file is made for the run; the recorder has taken it (or was refused it).
    bool made;
    bool taken;
    // In the replay folder, named after the run's start; else replacing what stands at --record's name.
    bool inFolder;
    long long started;
    int folder;
    NewFile file;
    // Its name in the folder once taken; --record's from the start.
    char name[NAME_MAX + 1];
    // What the recorder was given, for the prune.
    struct stat named;
    char path[REPLAY_PATH_SIZE];
} replay = {false, false, false, 0, -1, {-1, {}}, {}, {}, {}};

// Said for --record's file, which the run then goes on without.
static bool Refuse(const char *path, const char *reason)
{
    CoreNotice("cannot create the replay %s (%s); the run goes on unrecorded", path, reason);
    return false;
}

// Why the folder of --record's name cannot be reached.
static const char *FolderReason(const FolderWalk &walk, int error)
{
    if (walk.foreign)
        return "another user's link in a folder others can write is not followed";
    switch (error) {
    case ENOENT: return "its folder does not exist";
    case ENOTDIR: return "a name on its way is not a folder";
    case EACCES: return "its folder cannot be entered";
    case ELOOP: return "too many links on its way";
    default: return strerror(error);
    }
}

// What stands at --record's name when a replay cannot replace it; null for a regular file.
static const char *NotAFile(const struct stat &info)
{
    if (S_ISLNK(info.st_mode))
        return "it is a link, and a replay is never written through one";
    if (S_ISDIR(info.st_mode))
        return "it is a folder";
    if (S_ISFIFO(info.st_mode))
        return "it is a FIFO; a replay is written to a regular file";
    if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode))
        return "it is a device; a replay is written to a regular file";
    if (!S_ISREG(info.st_mode))
        return "it is not a regular file";
    return nullptr;
}

static const char *CreateReason(int error)
{
    switch (error) {
    case EROFS: return "the file system is read-only";
    case EACCES:
    case EPERM: return "its folder may not be written in";
    case ENOSPC:
    case EDQUOT: return "the disk is full";
    default: return strerror(error);
    }
}

// The new file, locked so that no other copy's prune removes it while it is written.
static bool MakeIn(int folder, const char *name)
{
    if (!CreateNewFile(folder, name, &replay.file))
        return false;
    flock(replay.file.descriptor, LOCK_EX | LOCK_NB);
    replay.folder = folder;
    replay.made = true;
    return true;
}

static bool MakeAtName(const char *path)
{
    size_t length = strlen(path);
    const char *slash = strrchr(path, '/');
    const char *name = slash ? slash + 1 : path;
    if (length >= sizeof replay.path || strlen(name) > NAME_MAX)
        return Refuse(path, "its name is too long");
    if (name[0] == '\0')
        return Refuse(path, "it is a folder");
    char folderPath[REPLAY_PATH_SIZE];
    snprintf(folderPath, sizeof folderPath, "%.*s", slash ? (int)(slash - path + 1) : 0, path);
    FolderWalk walk = {false, 0, false};
    int folder = OpenFolderAlong(AT_FDCWD, folderPath, &walk);
    if (folder < 0)
        return Refuse(path, FolderReason(walk, errno));
    struct stat info;
    const char *wrong = nullptr;
    if (fstatat(folder, name, &info, AT_SYMLINK_NOFOLLOW) == 0)
        wrong = NotAFile(info);
    else if (errno != ENOENT)
        wrong = strerror(errno);
    if (!wrong && !MakeIn(folder, name))
        wrong = CreateReason(errno);
    if (wrong) {
        close(folder);
        return Refuse(path, wrong);
    }
    snprintf(replay.name, sizeof replay.name, "%s", name);
    snprintf(replay.path, sizeof replay.path, "%s", path);
    return true;
}

static bool MakeInFolder(void)
{
    char folderPath[PATH_MAX];
    int folder = CoreOpenReplayFolder(folderPath, sizeof folderPath);
    if (folder < 0)
        return false;
    char name[REPLAY_NAME_SIZE];
    CoreReplayName(replay.started, 1, name);
    bool fits = snprintf(replay.path, sizeof replay.path, "%s/%s", folderPath, name) < (int)sizeof replay.path;
    if (!fits || !MakeIn(folder, name)) {
        CoreNotice("cannot make a replay in %s: %s; the game plays unrecorded", folderPath,
                   fits ? strerror(errno) : "its path is too long");
        close(folder);
        return false;
    }
    replay.inFolder = true;
    return true;
}

const char *CoreMakeReplayFile(const char *recordPath)
{
    replay.started = (long long)time(nullptr);
    bool made = recordPath ? MakeAtName(recordPath) : MakeInFolder();
    return made ? replay.path : nullptr;
}

// The folder's first free name for the run's start, or --record's over what is there, with the mode it
// keeps there (a replay of the private folder stays this user's alone).
static bool GiveName(void)
{
    if (!replay.inFolder)
        return SetNewFileMode(replay.folder, replay.name, replay.file) &&
               NameNewFile(replay.folder, &replay.file, replay.name, true);
    for (int i = 1; i <= SAME_SECOND_NAMES; i++) {
        CoreReplayName(replay.started, i, replay.name);
        if (NameNewFile(replay.folder, &replay.file, replay.name, false))
            return true;
        if (errno != EEXIST)
            return false;
    }
    return false;
}

int CoreTakeReplayFile(const char *path, int *error)
{
    *error = 0;
    if (!replay.made || replay.taken || strcmp(path, replay.path) != 0)
        return -1;
    replay.taken = true;
    if (!GiveName()) {
        *error = errno;
        RemoveTemporary(replay.folder, replay.file.temporaryName);
        close(replay.file.descriptor);
        replay.made = false;
        return -1;
    }
    fstat(replay.file.descriptor, &replay.named);
    return replay.file.descriptor;
}

void CoreEndReplayFile(void)
{
    if (replay.folder < 0)
        return;
    if (replay.made && !replay.taken) {
        RemoveTemporary(replay.folder, replay.file.temporaryName);
        close(replay.file.descriptor);
        const char *found = InstanceFoundClass();
        if (!replay.inFolder && found)
            CoreNotice("another %s is running: its window was brought forward, and nothing was recorded into %s",
                       found, replay.path);
    }
    bool recorded = replay.made && replay.taken;
    // a run whose window never ran a frame
    struct stat now;
    if (recorded && replay.inFolder && fstatat(replay.folder, replay.name, &now, AT_SYMLINK_NOFOLLOW) == 0 &&
        now.st_ino == replay.named.st_ino && now.st_dev == replay.named.st_dev && now.st_size == 0)
        unlinkat(replay.folder, replay.name, 0);
    if (replay.inFolder)
        CorePruneReplays(replay.folder, recorded ? &replay.named : nullptr);
    close(replay.folder);
    replay.folder = -1;
}
