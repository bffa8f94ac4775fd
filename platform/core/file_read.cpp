// A file opened to read: its folder walked by descriptors, a link at its name followed by the same rule.
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/folder_walk.h"
#include "platform/core/file_read.h"

static int Failed(int folder, int error)
{
    if (folder >= 0)
        close(folder);
    errno = error;
    return -1;
}

// The regular file name in folder, opened without following a link nor waiting on a FIFO; -1 with errno
// ELOOP when name is a link.
static int OpenIn(int folder, const char *name)
{
    int file = openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (file < 0)
        return -1;
    struct stat info;
    int status = fcntl(file, F_GETFL);
    if (fstat(file, &info) != 0 || status < 0 || fcntl(file, F_SETFL, status & ~O_NONBLOCK) != 0)
        return Failed(file, errno);
    if (!S_ISREG(info.st_mode))
        return Failed(file, S_ISDIR(info.st_mode) ? EISDIR : EACCES);
    return file;
}

int CoreOpenToRead(const char *path, bool *foreign)
{
    // The path still to follow: the name given, then each link's target in its own folder.
    char left[PATH_MAX];
    size_t length = strlen(path);
    if (length == 0 || length >= sizeof left)
        return Failed(-1, length == 0 ? ENOENT : ENAMETOOLONG);
    memcpy(left, path, length + 1);
    FolderWalk walk = {false, 0, false};
    int at = AT_FDCWD;
    for (;;) {
        char *slash = strrchr(left, '/');
        const char *name = slash ? slash + 1 : left;
        if (name[0] == '\0')
            return Failed(at == AT_FDCWD ? -1 : at, EISDIR);
        char folderPath[PATH_MAX];
        size_t folderLength = slash ? (size_t)(slash - left) + 1 : 0;
        memcpy(folderPath, left, folderLength);
        folderPath[folderLength] = '\0';
        int folder = OpenFolderAlong(at, folderPath, &walk);
        int error = errno;
        if (at != AT_FDCWD)
            close(at);
        if (folder < 0) {
            *foreign = walk.foreign;
            return Failed(-1, error);
        }
        int file = OpenIn(folder, name);
        if (file >= 0 || errno != ELOOP) {
            error = errno;
            close(folder);
            errno = error;
            return file;
        }
        // a link at the name's end: read from what stands there, followed by the rule of every other link
        struct stat link;
        if (fstatat(folder, name, &link, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISLNK(link.st_mode))
            return Failed(folder, ELOOP);
        if (!LinkMayBeFollowed(link, folder)) {
            *foreign = true;
            return Failed(folder, EPERM);
        }
        char target[PATH_MAX];
        ssize_t got = readlinkat(folder, name, target, sizeof target);
        if (got < 0 || got == 0 || (size_t)got >= sizeof target)
            return Failed(folder, got < 0 ? errno : got == 0 ? ENOENT : ENAMETOOLONG);
        if (++walk.links > FOLDER_WALK_LINKS_MAX)
            return Failed(folder, ELOOP);
        memcpy(left, target, (size_t)got);
        left[got] = '\0';
        at = folder;
    }
}
