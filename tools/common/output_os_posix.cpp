// Output files on POSIX systems: mkostemp, lstat, stat and statx, rename, signals.
#include "tools/common/output_os.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "base/standard_streams.h"

// A temporary's name keeps this much of the destination's name, well inside any name limit.
static const size_t NAME_KEPT = 64;

void OsHoldStandardStreams(void)
{
    HoldClosedStandardStreams();
}

// Descriptors the process holds besides the outputs: standard streams, fonts, the keys file.
static const rlim_t OTHER_FILES = 64;

// The usual soft limit (1024) would stop a run of a thousand pictures; the hard limit is the system's word.
void OsAllowOpenFiles(size_t count)
{
    struct rlimit limit;
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return;
    rlim_t wanted = (rlim_t)count + OTHER_FILES;
    if (limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur >= wanted)
        return;
    limit.rlim_cur = limit.rlim_max == RLIM_INFINITY || limit.rlim_max > wanted ? wanted : limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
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
    // /dev/stdout with the output sent to a file
    struct stat out;
    if (fstat(STDOUT_FILENO, &out) == 0 && out.st_dev == target.st_dev && out.st_ino == target.st_ino)
        return DESTINATION_STDOUT;
    return DESTINATION_LINK;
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

static bool Frozen(const struct statx &info)
{
    return (info.stx_attributes & info.stx_attributes_mask & (STATX_ATTR_IMMUTABLE | STATX_ATTR_APPEND)) != 0;
}

// The kernel's own rules for removing a name, as rename applies them to the temporary's name and to the
// name it replaces. Root is taken to hold the capability that lifts the sticky rule.
bool OsMayReplace(const std::string &path)
{
    std::string folderPath = FolderOf(path).empty() ? "." : FolderOf(path);
    struct statx file, folder;
    bool exists = statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, STATX_MODE | STATX_UID, &file) == 0;
    if (!exists && errno != ENOENT)
        return false;
    if (statx(AT_FDCWD, folderPath.c_str(), 0, STATX_MODE | STATX_UID, &folder) != 0)
        return !exists;
    uid_t user = geteuid();
    bool sticky = exists && (folder.stx_mode & S_ISVTX) && user != 0 && file.stx_uid != user &&
                  folder.stx_uid != user;
    // an append-only folder takes a temporary but never lets go of it, not even to its new name
    if ((exists && Frozen(file)) || Frozen(folder) || sticky) {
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

FILE *OsCreateTemporary(const std::string &path, std::string &temporaryPath)
{
    std::string folder = FolderOf(path);
    std::string name = NameOf(path);
    std::string pattern = folder + "." + name.substr(0, NAME_KEPT) + ".XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    // O_EXCL never follows a link; mkostemp creates with mode 0600
    int fd = mkostemp(buffer.data(), O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return nullptr;
    FILE *file = fdopen(fd, "wb");
    if (file == nullptr) {
        int saved = errno;
        unlink(buffer.data());
        close(fd);
        errno = saved;
        return nullptr;
    }
    temporaryPath = buffer.data();
    return file;
}

FILE *OsOpenStream(const std::string &path)
{
    int fd = open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    FILE *file = fdopen(fd, "wb");
    if (file == nullptr)
        close(fd);
    return file;
}

bool OsSetNewFileMode(FILE *file)
{
    mode_t mask = umask(0);
    umask(mask);
    return fchmod(fileno(file), 0666 & ~mask) == 0;
}

bool OsReplace(const std::string &temporaryPath, const std::string &path)
{
    return rename(temporaryPath.c_str(), path.c_str()) == 0;
}

void OsRemove(const char *path)
{
    unlink(path);
}

// A soft limit of processor time (SIGXCPU) ends the run as a request to stop does.
static const int SIGNALS[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGXCPU};

static void (*interruptCleanup)(void);

static void OnSignal(int number)
{
    interruptCleanup();
    signal(number, SIG_DFL);
    raise(number);
}

void OsOnInterrupt(void (*cleanup)(void))
{
    interruptCleanup = cleanup;
    // past a file size limit the write fails (EFBIG) as on a full disk, instead of a signal ending the run
    // with its temporaries left behind
    signal(SIGXFSZ, SIG_IGN);
    for (int number : SIGNALS) {
        struct sigaction action = {};
        sigaction(number, nullptr, &action);
        // a signal ignored by whoever started us (nohup, a background job) stays ignored
        if (action.sa_handler == SIG_IGN)
            continue;
        action.sa_handler = OnSignal;
        sigemptyset(&action.sa_mask);
        for (int other : SIGNALS)
            sigaddset(&action.sa_mask, other);
        action.sa_flags = 0;
        sigaction(number, &action, nullptr);
    }
}

void OsHoldInterrupts(bool hold)
{
    sigset_t set;
    sigemptyset(&set);
    for (int number : SIGNALS)
        sigaddset(&set, number);
    sigprocmask(hold ? SIG_BLOCK : SIG_UNBLOCK, &set, nullptr);
}
