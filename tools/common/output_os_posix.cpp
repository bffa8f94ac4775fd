// Output files on POSIX systems: descriptors along the path and links, new files made and named in the
// destination folder's descriptor, statx, signals.
#include "tools/common/output_os.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdio.h>
#include <linux/magic.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <vector>

#include "base/folder_walk.h"
#include "base/new_file.h"
#include "base/standard_streams.h"

void OsHoldStandardStreams(void)
{
    HoldClosedStandardStreams();
}

// Descriptors the process holds besides the outputs: standard streams, fonts, the keys file.
static const rlim_t OTHER_FILES = 64;

// The usual soft limit (1024) would stop a run of a thousand pictures; the hard limit is the system's word.
// A file destination holds its folder open beside its new file, so an output may take two.
void OsAllowOpenFiles(size_t count)
{
    struct rlimit limit;
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return;
    rlim_t wanted = 2 * (rlim_t)count + OTHER_FILES;
    if (limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur >= wanted)
        return;
    limit.rlim_cur = limit.rlim_max == RLIM_INFINITY || limit.rlim_max > wanted ? wanted : limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
}

// The folder part of path with its slash ("" for a bare name), and the name after it.
static std::string FolderOf(const std::string &path)
{
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

static std::string NameOf(const std::string &path)
{
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

static bool SameInode(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

static bool IsStandardOutput(const struct stat &info)
{
    struct stat out;
    return fstat(STDOUT_FILENO, &out) == 0 && SameInode(out, info);
}

// The links of /proc (a process's descriptors) lead to open files rather than to names.
static bool OnProc(int folder)
{
    struct statfs info;
    return fstatfs(folder, &info) == 0 && info.f_type == PROC_SUPER_MAGIC;
}

static std::string ReadLink(int link)
{
    std::vector<char> target(PATH_MAX + 1);
    ssize_t length = readlinkat(link, "", target.data(), target.size());
    if (length < 0 || (size_t)length >= target.size()) {
        if (length >= 0)
            errno = ENAMETOOLONG;
        return "";
    }
    return std::string(target.data(), (size_t)length);
}

// Opens the device or FIFO that name in folder was found to be (expected) for writing in place: without
// blocking, which a device may do as it opens, unless it is a FIFO that waits for its reader; then
// checks that the file opened is the one looked at.
static DestinationKind OpenStream(int folder, const char *name, int flags, const struct stat &expected,
                                  FILE *&stream)
{
    if (S_ISBLK(expected.st_mode))
        return DESTINATION_DISK;
    int fd = openat(folder, name, flags | O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0 && errno == ENXIO && S_ISFIFO(expected.st_mode))
        fd = openat(folder, name, flags | O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return errno == ELOOP ? DESTINATION_CHANGED : DESTINATION_FAILED;
    struct stat opened;
    int status = fcntl(fd, F_GETFL);
    if (fstat(fd, &opened) != 0 || status < 0 || fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0) {
        int saved = errno;
        close(fd);
        errno = saved;
        return DESTINATION_FAILED;
    }
    if (!SameInode(opened, expected)) {
        close(fd);
        return DESTINATION_CHANGED;
    }
    stream = fdopen(fd, "wb");
    if (stream == nullptr) {
        int saved = errno;
        close(fd);
        errno = saved;
        return DESTINATION_FAILED;
    }
    return DESTINATION_STREAM;
}

// What a destination that is no link turns out to be; throughLink when a link led to it.
static DestinationKind Arrive(int folder, const char *name, int flags, const struct stat &info, bool throughLink,
                              FILE *&stream)
{
    if (S_ISDIR(info.st_mode))
        return DESTINATION_FOLDER;
    if (S_ISREG(info.st_mode)) {
        if (!throughLink)
            return DESTINATION_FILE;
        // /dev/stdout with the output sent to a file
        return IsStandardOutput(info) ? DESTINATION_STDOUT : DESTINATION_LINK;
    }
    return OpenStream(folder, name, flags, info, stream);
}

// Each link on the way is opened itself and its target read from what was opened, so the link checked
// is the link followed, whatever is put in its place meanwhile.
static DestinationKind Follow(int &folder, std::string name, FolderWalk &walk, FILE *&stream)
{
    for (bool throughLink = false;; throughLink = true) {
        // a link to a folder's path with a slash at its end names the folder itself
        const char *entryName = name.empty() ? "." : name.c_str();
        int entry = openat(folder, entryName, O_PATH | O_NOFOLLOW | O_CLOEXEC);
        if (entry < 0)
            return errno != ENOENT ? DESTINATION_FAILED : throughLink ? DESTINATION_LINK : DESTINATION_NEW;
        struct stat info;
        bool known = fstat(entry, &info) == 0;
        int saved = errno;
        if (!known || !S_ISLNK(info.st_mode)) {
            close(entry);
            errno = saved;
            return known ? Arrive(folder, entryName, O_NOFOLLOW, info, throughLink, stream) : DESTINATION_FAILED;
        }
        std::string target = ReadLink(entry);
        saved = errno;
        close(entry);
        if (!LinkMayBeFollowed(info, folder))
            return DESTINATION_FOREIGN_LINK;
        if (++walk.links > FOLDER_WALK_LINKS_MAX) {
            errno = ELOOP;
            return DESTINATION_FAILED;
        }
        if (OnProc(folder)) {
            // a descriptor's link leads to the open file itself, which only the kernel can follow
            struct stat reached;
            if (fstatat(folder, entryName, &reached, 0) != 0)
                return errno == ENOENT ? DESTINATION_LINK : DESTINATION_FAILED;
            // standard output itself, whatever it is, as /dev/stdout leads to it
            if (IsStandardOutput(reached))
                return DESTINATION_STDOUT;
            return Arrive(folder, entryName, 0, reached, true, stream);
        }
        if (target.empty()) {
            errno = saved;
            return DESTINATION_FAILED;
        }
        int next = OpenFolderAlong(folder, FolderOf(target).c_str(), &walk);
        saved = errno;
        close(folder);
        folder = next;
        if (folder < 0) {
            errno = saved;
            if (walk.foreign)
                return DESTINATION_FOREIGN_LINK;
            return errno == ENOENT || errno == ENOTDIR ? DESTINATION_LINK : DESTINATION_FAILED;
        }
        name = NameOf(target);
    }
}

DestinationKind OsOpenDestination(const std::string &path, FILE *&stream, int &fileFolder)
{
    stream = nullptr;
    fileFolder = -1;
    FolderWalk walk = {false, 0, false};
    int folder = OpenFolderAlong(AT_FDCWD, FolderOf(path).c_str(), &walk);
    if (folder < 0)
        return walk.foreign ? DESTINATION_FOREIGN_LINK : DESTINATION_FAILED;
    DestinationKind kind = Follow(folder, NameOf(path), walk, stream);
    // a file there or new is named in the folder path names, never one a link led to
    if (kind == DESTINATION_FILE || kind == DESTINATION_NEW) {
        fileFolder = folder;
        return kind;
    }
    int saved = errno;
    if (folder >= 0)
        close(folder);
    errno = saved;
    return kind;
}

DestinationKind OsDestinationKind(const std::string &path)
{
    struct stat link, target;
    if (lstat(path.c_str(), &link) != 0)
        return DESTINATION_NEW;
    if (stat(path.c_str(), &target) != 0)
        return DESTINATION_LINK;
    if (S_ISDIR(target.st_mode))
        return DESTINATION_FOLDER;
    if (!S_ISREG(target.st_mode))
        return DESTINATION_STREAM;
    if (!S_ISLNK(link.st_mode))
        return DESTINATION_FILE;
    return IsStandardOutput(target) ? DESTINATION_STDOUT : DESTINATION_LINK;
}

static bool Frozen(const struct statx &info)
{
    return (info.stx_attributes & info.stx_attributes_mask & (STATX_ATTR_IMMUTABLE | STATX_ATTR_APPEND)) != 0;
}

// The kernel's own rules for removing a name, as rename applies them to the temporary's name and to the
// name it replaces. Root is taken to hold the capability that lifts the sticky rule.
bool OsMayReplace(int folder, const std::string &path)
{
    struct statx file, place;
    bool exists = statx(folder, NameOf(path).c_str(), AT_SYMLINK_NOFOLLOW, STATX_MODE | STATX_UID, &file) == 0;
    if (!exists && errno != ENOENT)
        return false;
    if (statx(folder, "", AT_EMPTY_PATH, STATX_MODE | STATX_UID, &place) != 0)
        return !exists;
    uid_t user = geteuid();
    bool sticky = exists && (place.stx_mode & S_ISVTX) && user != 0 && file.stx_uid != user &&
                  place.stx_uid != user;
    // an append-only folder takes a temporary but never lets go of it, not even to its new name
    if ((exists && Frozen(file)) || Frozen(place) || sticky) {
        errno = EPERM;
        return false;
    }
    return true;
}

bool OsSameEntry(const std::string &a, const std::string &b)
{
    struct stat folderA, folderB;
    std::string pathA = FolderOf(a).empty() ? "." : FolderOf(a);
    std::string pathB = FolderOf(b).empty() ? "." : FolderOf(b);
    return NameOf(a) == NameOf(b) && stat(pathA.c_str(), &folderA) == 0 && stat(pathB.c_str(), &folderB) == 0 &&
           folderA.st_dev == folderB.st_dev && folderA.st_ino == folderB.st_ino;
}

static bool Identify(const std::string &path, struct stat &info)
{
    return path == "-" ? fstat(STDOUT_FILENO, &info) == 0 : stat(path.c_str(), &info) == 0;
}

bool OsSameFile(const std::string &a, const std::string &b)
{
    struct stat infoA, infoB;
    return Identify(a, infoA) && Identify(b, infoB) && infoA.st_dev == infoB.st_dev && infoA.st_ino == infoB.st_ino;
}

FILE *OsCreateTemporary(int folder, const std::string &path, std::string &temporaryName)
{
    NewFile made;
    if (!CreateNewFile(folder, NameOf(path).c_str(), &made))
        return nullptr;
    FILE *file = fdopen(made.descriptor, "wb");
    if (file == nullptr) {
        int saved = errno;
        RemoveTemporary(folder, made.temporaryName);
        close(made.descriptor);
        errno = saved;
        return nullptr;
    }
    temporaryName = made.temporaryName;
    return file;
}

bool OsPrepareReplacement(FILE *file, int folder, const std::string &path, std::string &temporaryName)
{
    NewFile made = {fileno(file), {}};
    snprintf(made.temporaryName, sizeof made.temporaryName, "%s", temporaryName.c_str());
    std::string name = NameOf(path);
    if (!SetNewFileMode(folder, name.c_str(), made) || !GiveTemporaryName(folder, &made, name.c_str()))
        return false;
    temporaryName = made.temporaryName;
    return true;
}

bool OsReplace(int folder, const std::string &temporaryName, const std::string &path)
{
    return renameat(folder, temporaryName.c_str(), folder, NameOf(path).c_str()) == 0;
}

bool OsLacksResource(int error)
{
    switch (error) {
    case EMFILE:
    case ENFILE:
    case ENOSPC:
    case EDQUOT:
    case ENOMEM:
    case ENOBUFS:
    case EAGAIN:
    case EIO:
        return true;
    default:
        return false;
    }
}

void OsRemove(int folder, const char *temporaryName)
{
    RemoveTemporary(folder, temporaryName);
}

void OsCloseFolder(int folder)
{
    if (folder >= 0)
        close(folder);
}

// Every signal whose default ends the process, but for those that tell of a crash (SIGSEGV, SIGBUS,
// SIGFPE, SIGILL, SIGABRT, SIGSYS) or serve a debugger (SIGTRAP), where the process is in no state to
// clean up. A soft limit of processor time (SIGXCPU) ends the run as a request to stop does. The real-time
// signals end it too.
static const int SIGNALS[] = {SIGINT,  SIGTERM,   SIGHUP,  SIGQUIT, SIGPIPE, SIGALRM, SIGUSR1,  SIGUSR2,
                              SIGXCPU, SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,  SIGSTKFLT};

static void (*interruptCleanup)(void);

static sigset_t EndingSignals(void)
{
    sigset_t set;
    sigemptyset(&set);
    for (int number : SIGNALS)
        sigaddset(&set, number);
    for (int number = SIGRTMIN; number <= SIGRTMAX; number++)
        sigaddset(&set, number);
    return set;
}

static void OnSignal(int number)
{
    interruptCleanup();
    signal(number, SIG_DFL);
    raise(number);
}

static void Catch(int number, const sigset_t &mask)
{
    struct sigaction action = {};
    sigaction(number, nullptr, &action);
    // a signal ignored by whoever started us (nohup, a background job) stays ignored, and one that a
    // library of ours handles stays its
    if (action.sa_handler != SIG_DFL || (action.sa_flags & SA_SIGINFO))
        return;
    action.sa_handler = OnSignal;
    action.sa_mask = mask;
    action.sa_flags = 0;
    sigaction(number, &action, nullptr);
}

void OsOnInterrupt(void (*cleanup)(void))
{
    interruptCleanup = cleanup;
    // past a file size limit the write fails (EFBIG) as on a full disk, instead of a signal ending the run
    // with its temporaries left behind
    signal(SIGXFSZ, SIG_IGN);
    sigset_t mask = EndingSignals();
    for (int number : SIGNALS)
        Catch(number, mask);
    for (int number = SIGRTMIN; number <= SIGRTMAX; number++)
        Catch(number, mask);
}

void OsHoldInterrupts(bool hold)
{
    sigset_t set = EndingSignals();
    sigprocmask(hold ? SIG_BLOCK : SIG_UNBLOCK, &set, nullptr);
}
