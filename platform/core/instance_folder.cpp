// Where the rendezvous lives: a folder private to the user, in the runtime folder, the temp folder or the cache.
#include <errno.h>
#include <pwd.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/core/instance.h"
#include "platform/core/notice.h"

enum {
    // Names tried in the temp folder when one is taken by someone else.
    TEMP_FOLDER_CANDIDATES = 8,
};

// No trusted folder was found once, or the runtime folder was passed over once: said on standard error,
// not again.
static bool toldNoFolder;
static bool toldRuntimePassedOver;

// A folder we may trust: a real directory (not a link), ours, that nobody else can enter.
static bool FolderIsPrivate(const char *path)
{
    struct stat info;
    if (lstat(path, &info) != 0 || !S_ISDIR(info.st_mode))
        return false;
    return info.st_uid == geteuid() && (info.st_mode & 0777) == 0700;
}

static bool UseFolder(char *folder)
{
    if (mkdir(folder, 0700) != 0 && errno != EEXIST)
        return false;
    return FolderIsPrivate(folder);
}

// The index-th name of the rendezvous in the temp folder; false when it does not fit.
static bool TempCandidate(int index, char *folder)
{
    const char *temp = getenv("TMPDIR");
    if (!temp || temp[0] != '/')
        temp = "/tmp";
    unsigned user = (unsigned)geteuid();
    int length = index == 0 ? snprintf(folder, INSTANCE_FOLDER_SIZE, "%s/vekmora-%u", temp, user)
                            : snprintf(folder, INSTANCE_FOLDER_SIZE, "%s/vekmora-%u-%d", temp, user, index);
    return length > 0 && length < INSTANCE_FOLDER_SIZE;
}

// The user's own cache folder: nobody else can have made a folder in it, so nobody can take our name.
static bool CachePath(char *folder)
{
    char cache[INSTANCE_FOLDER_SIZE];
    const char *cacheHome = getenv("XDG_CACHE_HOME");
    int length;
    if (cacheHome && cacheHome[0] == '/') {
        length = snprintf(cache, sizeof cache, "%s", cacheHome);
    } else {
        const char *home = getenv("HOME");
        struct passwd *user = home && home[0] == '/' ? nullptr : getpwuid(geteuid());
        if (user)
            home = user->pw_dir;
        if (!home || home[0] != '/')
            return false;
        length = snprintf(cache, sizeof cache, "%s/.cache", home);
    }
    if (length <= 0 || length >= INSTANCE_FOLDER_SIZE)
        return false;
    length = snprintf(folder, INSTANCE_FOLDER_SIZE, "%s/vekmora", cache);
    return length > 0 && length < INSTANCE_FOLDER_SIZE;
}

static bool CacheFolder(char *folder)
{
    if (!CachePath(folder))
        return false;
    // The cache folder is made when missing; only its vekmora folder must be private.
    char *slash = strrchr(folder, '/');
    *slash = '\0';
    mkdir(folder, 0700);
    *slash = '/';
    return UseFolder(folder);
}

// The index-th folder a start of this user tries when the runtime folder is not used: the temp folder's
// names, then the cache.
static bool Candidate(int index, char *folder)
{
    return index < TEMP_FOLDER_CANDIDATES ? TempCandidate(index, folder) : CachePath(folder);
}

bool InstanceOtherFolder(int index, const char *chosen, char *folder)
{
    char candidate[INSTANCE_FOLDER_SIZE];
    bool chosenIsCandidate = false;
    for (int i = 0; i <= TEMP_FOLDER_CANDIDATES && !chosenIsCandidate; i++)
        chosenIsCandidate = Candidate(i, candidate) && strcmp(candidate, chosen) == 0;
    // A folder in the runtime folder is the session's: a window in the user's other folders is not its.
    if (!chosenIsCandidate)
        return false;
    int found = 0;
    for (int i = 0; i <= TEMP_FOLDER_CANDIDATES; i++) {
        if (!Candidate(i, candidate) || strcmp(candidate, chosen) == 0 || !FolderIsPrivate(candidate))
            continue;
        if (found++ == index) {
            snprintf(folder, INSTANCE_FOLDER_SIZE, "%s", candidate);
            return true;
        }
    }
    return false;
}

bool InstanceFolder(char *folder)
{
    const char *runtime = getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0] == '/') {
        struct stat info;
        bool trusted = lstat(runtime, &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == geteuid() &&
                       (info.st_mode & 077) == 0;
        int length = snprintf(folder, INSTANCE_FOLDER_SIZE, "%s/vekmora", runtime);
        const char *why;
        if (!trusted)
            why = "it is not a folder private to this user";
        else if (length >= INSTANCE_FOLDER_SIZE)
            why = "its path is too long for the socket";
        else if (UseFolder(folder))
            return true;
        else
            why = "its vekmora folder cannot be made there or is not private";
        // The folders below are the user's, not the session's: a start on another display may meet this one.
        if (!toldRuntimePassedOver) {
            toldRuntimePassedOver = true;
            CoreNotice("the single-instance check passes over XDG_RUNTIME_DIR (%s): %s; it now spans every "
                       "session of this user", runtime, why);
        }
    }
    // Another user may have taken a name first; each start walks the same list, so all agree while the
    // names stay as they are. When they change, InstanceOtherFolder finds a window where it went.
    for (int i = 0; i < TEMP_FOLDER_CANDIDATES; i++)
        if (TempCandidate(i, folder) && UseFolder(folder))
            return true;
    if (CacheFolder(folder))
        return true;
    if (!toldNoFolder) {
        toldNoFolder = true;
        CoreNotice("found no private folder for the single-instance check (XDG_RUNTIME_DIR, TMPDIR, "
                   "XDG_CACHE_HOME): another start may open a second window");
    }
    return false;
}
