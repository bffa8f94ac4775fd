// Folders opened one name at a time with openat; a link's target, read from the link opened, takes its place
// in the path still to walk.
#include "base/folder_walk.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <string.h>
#include <unistd.h>

enum {
    // The path still to walk: a link's target (at most PATH_MAX) put before what followed the link.
    LEFT_SIZE = 2 * PATH_MAX,
};

bool LinkMayBeFollowed(const struct stat &link, int folder)
{
    struct stat info;
    if (fstat(folder, &info) != 0)
        return false;
    uid_t user = geteuid();
    return (info.st_mode & (S_IWGRP | S_IWOTH)) == 0 || link.st_uid == user || link.st_uid == info.st_uid;
}

// Closes fd (when open) and fails with the errno that was set.
static int Closed(int fd)
{
    int saved = errno;
    if (fd >= 0)
        close(fd);
    errno = saved;
    return -1;
}

// The link entry (opened as O_PATH) of folder, whose first name left[start..] it was: left becomes its
// target followed by the rest, and folder moves to the root for an absolute target.
static bool FollowLink(int entry, const struct stat &info, int &folder, char *left, size_t &start, FolderWalk *walk)
{
    char target[PATH_MAX];
    ssize_t length = readlinkat(entry, "", target, sizeof target);
    if (length < 0)
        return false;
    if (!LinkMayBeFollowed(info, folder)) {
        walk->foreign = true;
        errno = EPERM;
        return false;
    }
    size_t rest = strlen(left + start);
    if (++walk->links > FOLDER_WALK_LINKS_MAX)
        errno = ELOOP;
    else if (length == 0)
        errno = ENOENT;
    else if ((size_t)length == sizeof target || (size_t)length + rest >= LEFT_SIZE)
        errno = ENAMETOOLONG;
    else {
        memmove(left + length, left + start, rest + 1);
        memcpy(left, target, (size_t)length);
        start = 0;
        if (target[0] != '/')
            return true;
        int root = openat(folder, "/", O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (root < 0)
            return false;
        close(folder);
        folder = root;
        return true;
    }
    return false;
}

int OpenFolderAlong(int at, const char *path, FolderWalk *walk)
{
    char left[LEFT_SIZE];
    size_t length = strlen(path);
    if (length >= sizeof left) {
        errno = ENAMETOOLONG;
        return -1;
    }
    memcpy(left, path, length + 1);
    int folder = openat(at, left[0] == '/' ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    size_t start = 0;
    while (folder >= 0) {
        while (left[start] == '/')
            start++;
        if (left[start] == '\0')
            return folder;
        size_t end = start;
        while (left[end] != '\0' && left[end] != '/')
            end++;
        char name[NAME_MAX + 1];
        if (end - start > NAME_MAX) {
            errno = ENAMETOOLONG;
            return Closed(folder);
        }
        memcpy(name, left + start, end - start);
        name[end - start] = '\0';
        start = end;
        if (strcmp(name, ".") == 0)
            continue;
        // a folder as such first, which mounts one that is mounted on demand
        int entry = openat(folder, name, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (entry < 0 && errno == ENOENT && walk->make) {
            if (mkdirat(folder, name, 0700) != 0 && errno != EEXIST)
                return Closed(folder);
            entry = openat(folder, name, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        }
        if (entry >= 0) {
            close(folder);
            folder = entry;
            continue;
        }
        if (errno != ENOTDIR)
            return Closed(folder);
        entry = openat(folder, name, O_PATH | O_NOFOLLOW | O_CLOEXEC);
        struct stat info;
        bool known = entry >= 0 && fstat(entry, &info) == 0;
        // a folder put in the link's place meanwhile is a folder reached without a link all the same
        if (known && S_ISDIR(info.st_mode)) {
            close(folder);
            folder = entry;
            continue;
        }
        if (known && !S_ISLNK(info.st_mode))
            errno = ENOTDIR;
        if (!known || !S_ISLNK(info.st_mode) || !FollowLink(entry, info, folder, left, start, walk)) {
            Closed(entry);
            return Closed(folder);
        }
        close(entry);
    }
    return -1;
}
