// New files in a folder's descriptor: O_TMPFILE linked through /proc, else O_EXCL names; linkat, renameat, unlinkat.
#include "base/new_file.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

enum {
    // A temporary's name keeps this much of the destination's name, well inside any name limit.
    NAME_KEPT = 64,
    // Random letters of a temporary's name, and tries before a folder full of such names is given up.
    RANDOM_LETTERS = 6,
    NAME_TRIES = 100,
};

// What /proc names an open file by, which linkat follows to the file itself.
static void ProcName(int descriptor, char *path, size_t size)
{
    snprintf(path, size, "/proc/self/fd/%d", descriptor);
}

// A file system with unnamed files, and a /proc that leads to them, which is the only way to link one
// without a privilege (AT_EMPTY_PATH takes CAP_DAC_READ_SEARCH).
static bool Linkable(int descriptor)
{
    char path[64];
    ProcName(descriptor, path, sizeof path);
    struct stat reached, opened;
    return stat(path, &reached) == 0 && fstat(descriptor, &opened) == 0 && reached.st_dev == opened.st_dev &&
           reached.st_ino == opened.st_ino;
}

// ".NAME.XXXXXX" with the letters drawn afresh: a name another user cannot guess to put in its way.
static void TemporaryName(const char *name, char *temporary)
{
    static const char LETTERS[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char random[RANDOM_LETTERS];
    int source = open("/dev/urandom", O_RDONLY | O_CLOEXEC);
    bool drawn = source >= 0 && read(source, random, sizeof random) == (ssize_t)sizeof random;
    if (source >= 0)
        close(source);
    if (!drawn) {
        static unsigned counter;
        struct timespec now;
        clock_gettime(CLOCK_MONOTONIC, &now);
        unsigned long mixed = (unsigned long)now.tv_nsec * 2654435761u ^ (unsigned long)getpid() << 16 ^ ++counter;
        for (unsigned char &letter : random) {
            letter = (unsigned char)mixed;
            mixed = mixed * 6364136223846793005ull + 1442695040888963407ull;
        }
    }
    int kept = (int)strnlen(name, NAME_KEPT);
    int length = snprintf(temporary, NAME_MAX + 1, ".%.*s.", kept, name);
    for (int i = 0; i < RANDOM_LETTERS; i++)
        temporary[length + i] = LETTERS[random[i] % (sizeof LETTERS - 1)];
    temporary[length + RANDOM_LETTERS] = '\0';
}

bool CreateNewFile(int folder, const char *name, NewFile *file)
{
    file->temporaryName[0] = '\0';
    file->descriptor = openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (file->descriptor >= 0 && Linkable(file->descriptor))
        return true;
    if (file->descriptor >= 0)
        close(file->descriptor);
    for (int i = 0; i < NAME_TRIES; i++) {
        TemporaryName(name, file->temporaryName);
        file->descriptor =
            openat(folder, file->temporaryName, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (file->descriptor >= 0)
            return true;
        if (errno != EEXIST)
            break;
    }
    file->temporaryName[0] = '\0';
    return false;
}

// The process's umask, read without setting it (umask() alone would, for a moment, for every thread).
static mode_t CurrentUmask(void)
{
    FILE *status = fopen("/proc/self/status", "re");
    char line[128];
    while (status && fgets(line, sizeof line, status)) {
        if (strncmp(line, "Umask:", 6) == 0) {
            fclose(status);
            return (mode_t)strtoul(line + 6, nullptr, 8) & 0777;
        }
    }
    if (status)
        fclose(status);
    mode_t mask = umask(0);
    umask(mask);
    return mask;
}

bool SetNewFileMode(int folder, const char *name, const NewFile &file)
{
    struct stat old;
    mode_t mode;
    if (fstatat(folder, name, &old, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(old.st_mode) && old.st_uid == geteuid())
        mode = old.st_mode & 0777;
    else
        mode = 0666 & ~CurrentUmask();
    return fchmod(file.descriptor, mode) == 0;
}

// Links the unnamed file to name in folder; EEXIST when something is there.
static bool LinkUnnamed(int folder, const NewFile &file, const char *name)
{
    char path[64];
    ProcName(file.descriptor, path, sizeof path);
    return linkat(AT_FDCWD, path, folder, name, AT_SYMLINK_FOLLOW) == 0;
}

bool GiveTemporaryName(int folder, NewFile *file, const char *name)
{
    if (file->temporaryName[0] != '\0')
        return true;
    char temporary[NAME_MAX + 1];
    for (int i = 0; i < NAME_TRIES; i++) {
        TemporaryName(name, temporary);
        if (LinkUnnamed(folder, *file, temporary)) {
            memcpy(file->temporaryName, temporary, sizeof temporary);
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    return false;
}

bool NameNewFile(int folder, NewFile *file, const char *name, bool replace)
{
    if (replace && !GiveTemporaryName(folder, file, name))
        return false;
    if (file->temporaryName[0] == '\0') {
        if (!LinkUnnamed(folder, *file, name))
            return false;
    } else if (replace) {
        if (renameat(folder, file->temporaryName, folder, name) != 0)
            return false;
    } else {
        if (linkat(folder, file->temporaryName, folder, name, 0) != 0)
            return false;
        unlinkat(folder, file->temporaryName, 0);
    }
    file->temporaryName[0] = '\0';
    return true;
}

void RemoveTemporary(int folder, const char *temporaryName)
{
    if (temporaryName[0] != '\0')
        unlinkat(folder, temporaryName, 0);
}
