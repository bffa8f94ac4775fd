// The single-instance rendezvous: Unix sockets in a folder private to the user, one per class and title.
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

#include "base/whole_number.h"
#include "platform/core/failure.h"
#include "platform/core/instance.h"
#include "platform/core/notice.h"

enum {
    CLASS_NAME_SIZE = 64,
    // A start waits for the start lock as long as its holder lives; after this it says what it waits for.
    LOCK_QUIET_MS = 1000,
    // How long a running instance may take to answer before it counts as not answering.
    ASK_TIMEOUT_MS = 2000,
    // Starts that may wait to be taken by the running instance at once.
    LISTEN_BACKLOG = 32,
    // How long a start may keep the start lock while it waits on its display; past this later starts go on.
    DISPLAY_WAIT_MS = 2000,
};

// A start that waits on its display gives up its start lock after a while, on a thread of its own: a
// stopped display server holds the main thread up for ever, and with it every later start.
struct DisplayWait {
    int depth;
    bool watching;
    pthread_t watcher;
    pthread_mutex_t mutex;
    pthread_cond_t ended;
    bool over;
    // The lock was let go while the display was waited on; InstanceBind must take it again.
    bool lapsed;
    // Standard error as it was when the wait began: a backend may hold the descriptor meanwhile.
    int errors;
};

static DisplayWait displayWait = {0, false, {}, PTHREAD_MUTEX_INITIALIZER, {}, false, false, -1};

struct InstanceState {
    bool enabled;
    // The start lock that a FindWindowA which found nothing keeps for its pair until the window listens.
    int heldLock;
    uint64_t heldKey;
    // Class of the window FindWindowA found last, for the message when it does not answer.
    char foundClass[CLASS_NAME_SIZE];
    // Class of the pair whose start lock is kept, for the message when it is let go.
    char heldClass[CLASS_NAME_SIZE];
    // An instance was found but did not answer.
    bool unanswered;
    char unansweredPath[INSTANCE_SOCKET_PATH_SIZE];
    // This process's window listens here while it is in the rendezvous; the inode tells our socket from
    // one a later instance put at the same name.
    int listenSocket;
    char socketPath[INSTANCE_SOCKET_PATH_SIZE];
    uint64_t socketInode;
};

static InstanceState instance = {false, -1, 0, {}, {}, false, {}, -1, {}, 0};

// A forked copy shares the start lock and the socket with this process: its own descriptors of them go.
static void LetGoInChild(void)
{
    if (instance.heldLock >= 0)
        close(instance.heldLock);
    if (instance.listenSocket >= 0)
        close(instance.listenSocket);
}

void CoreEnableInstanceRendezvous(void)
{
    if (!instance.enabled)
        pthread_atfork(nullptr, nullptr, LetGoInChild);
    instance.enabled = true;
}

// Class names compare without case, titles exactly.
static uint64_t PairKey(const char *className, const char *title)
{
    uint64_t hash = 14695981039346656037ull;
    for (const char *c = className; *c; c++) {
        unsigned char byte = (unsigned char)*c;
        if (byte >= 'A' && byte <= 'Z')
            byte = (unsigned char)(byte - 'A' + 'a');
        hash = (hash ^ byte) * 1099511628211ull;
    }
    hash = (hash ^ 0xFF) * 1099511628211ull;
    for (const char *c = title; *c; c++)
        hash = (hash ^ (unsigned char)*c) * 1099511628211ull;
    return hash;
}

static bool PairPath(uint64_t key, const char *suffix, char *path, size_t size, char *folder)
{
    if (!InstanceFolder(folder))
        return false;
    int length = snprintf(path, size, "%s/%016llx.%s", folder, (unsigned long long)key, suffix);
    return length > 0 && (size_t)length < size;
}

int64_t InstanceNowMs(void)
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (int64_t)now.tv_sec * 1000 + now.tv_nsec / 1000000;
}

// Removes what stands at path, except a regular file when keepFile is set. Only this user can have
// put anything in the private folder: a link or a folder there is left by mistake, not planted.
static bool ClearInTheWay(const char *path, bool keepFile)
{
    struct stat info;
    if (lstat(path, &info) != 0)
        return errno == ENOENT;
    if (keepFile && S_ISREG(info.st_mode))
        return true;
    if ((S_ISDIR(info.st_mode) ? rmdir(path) : unlink(path)) == 0 || errno == ENOENT)
        return true;
    CoreNotice("%s stands in the way of the single-instance check: %s", path, strerror(errno));
    return false;
}

// Opens the pair's lock file; something else at its name is cleared under the folder's own lock, so
// two starts never remove each other's fresh lock file.
static int OpenLock(const char *folder, const char *path)
{
    for (int attempt = 0; attempt < 2; attempt++) {
        int lock = open(path, O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
        struct stat info;
        if (lock >= 0 && fstat(lock, &info) == 0 && S_ISREG(info.st_mode))
            return lock;
        if (lock >= 0)
            close(lock);
        else if (errno != ELOOP && errno != EISDIR && errno != ENXIO)
            return -1;
        int guard = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (guard < 0)
            return -1;
        bool cleared = flock(guard, LOCK_EX) == 0 && ClearInTheWay(path, true);
        close(guard);
        if (!cleared)
            return -1;
    }
    return -1;
}

static int HolderOf(int lock)
{
    char text[16] = {};
    uint64_t holder;
    if (pread(lock, text, sizeof text - 1, 0) <= 0 || !ReadWholeNumber(text, strcspn(text, "\n"), INT32_MAX, &holder))
        return 0;
    return (int)holder;
}

static void NoteHolder(int lock)
{
    char text[16];
    int length = snprintf(text, sizeof text, "%d\n", (int)getpid());
    // Only for the message of a start that waits: a failure here changes nothing else.
    if (ftruncate(lock, 0) == 0 && pwrite(lock, text, (size_t)length, 0) == length)
        return;
}

static void *WatchDisplayWait(void *unused)
{
    (void)unused;
    struct timespec deadline;
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    deadline.tv_sec += DISPLAY_WAIT_MS / 1000;
    deadline.tv_nsec += (long)(DISPLAY_WAIT_MS % 1000) * 1000000;
    if (deadline.tv_nsec >= 1000000000) {
        deadline.tv_sec++;
        deadline.tv_nsec -= 1000000000;
    }
    pthread_mutex_lock(&displayWait.mutex);
    int result = 0;
    while (!displayWait.over && result != ETIMEDOUT)
        result = pthread_cond_timedwait(&displayWait.ended, &displayWait.mutex, &deadline);
    if (!displayWait.over) {
        // The main thread touches the lock only after it has ended this watch.
        flock(instance.heldLock, LOCK_UN);
        displayWait.lapsed = true;
        char line[CLASS_NAME_SIZE + 160];
        int length = snprintf(line, sizeof line,
                              "%s: the display has kept this start of %s waiting for %d s; later starts no longer "
                              "wait for it\n",
                              program_invocation_short_name, instance.heldClass, DISPLAY_WAIT_MS / 1000);
        if (length > 0 && write(displayWait.errors, line, (size_t)length) < 0) {
            // Nobody reads standard error: the lock is let go all the same.
        }
    }
    pthread_mutex_unlock(&displayWait.mutex);
    return nullptr;
}

static void EndDisplayWatch(void)
{
    if (!displayWait.watching)
        return;
    pthread_mutex_lock(&displayWait.mutex);
    displayWait.over = true;
    pthread_cond_signal(&displayWait.ended);
    pthread_mutex_unlock(&displayWait.mutex);
    pthread_join(displayWait.watcher, nullptr);
    pthread_cond_destroy(&displayWait.ended);
    close(displayWait.errors);
    displayWait.errors = -1;
    displayWait.watching = false;
}

// Waits for the start lock on lock as long as its holder lives: a start that gave up could open a second
// window. The kernel drops the lock of a process that ends; a holder held up by its display lets it go.
static bool WaitForLock(int lock, const char *className)
{
    int64_t quietUntil = InstanceNowMs() + LOCK_QUIET_MS;
    while (flock(lock, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR)
            continue;
        if (errno != EWOULDBLOCK)
            return false;
        if (InstanceNowMs() >= quietUntil) {
            CoreNotice("waiting for another start of %s (process %d) to open its window", className, HolderOf(lock));
            int result;
            while ((result = flock(lock, LOCK_EX)) != 0 && errno == EINTR) {
            }
            if (result != 0)
                return false;
            break;
        }
        struct timespec pause = {0, 2 * 1000000};
        nanosleep(&pause, nullptr);
    }
    NoteHolder(lock);
    return true;
}

static int TakeLock(uint64_t key, const char *className)
{
    EndDisplayWatch();
    if (instance.heldLock >= 0 && instance.heldKey == key) {
        int lock = instance.heldLock;
        instance.heldLock = -1;
        bool lapsed = displayWait.lapsed;
        displayWait.lapsed = false;
        if (lapsed && !WaitForLock(lock, className)) {
            close(lock);
            return -1;
        }
        return lock;
    }
    char path[INSTANCE_SOCKET_PATH_SIZE];
    char folder[INSTANCE_FOLDER_SIZE];
    if (!PairPath(key, "lock", path, sizeof path, folder))
        return -1;
    int lock = OpenLock(folder, path);
    if (lock < 0)
        return -1;
    if (!WaitForLock(lock, className)) {
        close(lock);
        return -1;
    }
    return lock;
}

static void ReleaseLock(int lock)
{
    if (lock < 0)
        return;
    flock(lock, LOCK_UN);
    close(lock);
}

static void KeepLock(int lock, uint64_t key, const char *className)
{
    EndDisplayWatch();
    if (instance.heldLock >= 0)
        ReleaseLock(instance.heldLock);
    displayWait.lapsed = false;
    instance.heldLock = lock;
    instance.heldKey = key;
    snprintf(instance.heldClass, sizeof instance.heldClass, "%s", className);
}

void InstanceDisplayWaitBegins(void)
{
    if (displayWait.depth++ > 0 || instance.heldLock < 0 || displayWait.lapsed)
        return;
    pthread_condattr_t attributes;
    pthread_condattr_init(&attributes);
    pthread_condattr_setclock(&attributes, CLOCK_MONOTONIC);
    pthread_cond_init(&displayWait.ended, &attributes);
    pthread_condattr_destroy(&attributes);
    displayWait.over = false;
    displayWait.errors = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
    // Without the thread the lock is kept as before: a later start then waits as long as this one lives.
    displayWait.watching = pthread_create(&displayWait.watcher, nullptr, WatchDisplayWait, nullptr) == 0;
    if (!displayWait.watching) {
        pthread_cond_destroy(&displayWait.ended);
        close(displayWait.errors);
        displayWait.errors = -1;
    }
}

void InstanceDisplayWaitEnds(void)
{
    if (displayWait.depth > 0 && --displayWait.depth == 0)
        EndDisplayWatch();
}

static bool SocketAddress(const char *path, struct sockaddr_un *address)
{
    *address = sockaddr_un{};
    address->sun_family = AF_UNIX;
    if (strlen(path) >= sizeof address->sun_path)
        return false;
    strcpy(address->sun_path, path);
    return true;
}

// Connects without blocking; -1 with errno when nobody listens (ENOENT, ECONNREFUSED) or it is busy (EAGAIN).
static int Connect(const char *path)
{
    struct sockaddr_un address;
    if (!SocketAddress(path, &address)) {
        errno = ENAMETOOLONG;
        return -1;
    }
    int connection = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (connection < 0)
        return -1;
    if (connect(connection, (struct sockaddr *)&address, sizeof address) != 0) {
        int error = errno;
        close(connection);
        errno = error;
        return -1;
    }
    return connection;
}

// Someone listens on path: connected, or its backlog is full. Only a socket is tried, never a link.
static bool Listening(const char *path)
{
    struct stat info;
    if (lstat(path, &info) != 0 || !S_ISSOCK(info.st_mode))
        return false;
    int connection = Connect(path);
    if (connection >= 0) {
        close(connection);
        return true;
    }
    return errno == EAGAIN;
}

// A window whose start found the first names taken by another user listens in another of the user's
// folders; it is found there by its socket, and socketPath then names it.
static bool ListeningElsewhere(uint64_t key, const char *chosen, char *socketPath, size_t pathSize)
{
    char folder[INSTANCE_FOLDER_SIZE];
    char path[INSTANCE_SOCKET_PATH_SIZE];
    for (int i = 0; InstanceOtherFolder(i, chosen, folder); i++) {
        int length = snprintf(path, sizeof path, "%s/%016llx.sock", folder, (unsigned long long)key);
        if (length > 0 && (size_t)length < sizeof path && (size_t)length < pathSize && Listening(path)) {
            snprintf(socketPath, pathSize, "%s", path);
            return true;
        }
    }
    return false;
}

bool InstanceFind(const char *className, const char *title, char *socketPath, size_t pathSize)
{
    uint64_t key = PairKey(className, title);
    char folder[INSTANCE_FOLDER_SIZE];
    if (!instance.enabled || !PairPath(key, "sock", socketPath, pathSize, folder))
        return false;
    int lock = TakeLock(key, className);
    if (Listening(socketPath) || ListeningElsewhere(key, folder, socketPath, pathSize)) {
        ReleaseLock(lock);
        snprintf(instance.foundClass, sizeof instance.foundClass, "%s", className);
        return true;
    }
    // Left by an instance that ended without closing: while we hold the lock nobody else binds it.
    if (lock >= 0) {
        ClearInTheWay(socketPath, false);
        KeepLock(lock, key, className);
    }
    return false;
}

void InstanceLetGoOfStartLock(void)
{
    EndDisplayWatch();
    if (instance.heldLock >= 0)
        ReleaseLock(instance.heldLock);
    instance.heldLock = -1;
    displayWait.lapsed = false;
}

const char *InstanceFoundClass(void)
{
    return instance.foundClass[0] ? instance.foundClass : nullptr;
}

// A window the rendezvous cannot take in (a full folder, no descriptors left) is said once, as a start
// after it may then open a second window.
static void NoteOutside(const char *folder, int error)
{
    static bool told = false;
    if (told)
        return;
    told = true;
    CoreNotice("the single-instance check cannot use %s: %s; another start may open a second window", folder,
               strerror(error));
}

bool InstanceBind(const char *className, const char *title, bool (*startServing)(int listenSocket))
{
    uint64_t key = PairKey(className, title);
    char path[INSTANCE_SOCKET_PATH_SIZE];
    char folder[INSTANCE_FOLDER_SIZE];
    if (!instance.enabled || instance.listenSocket >= 0 || !PairPath(key, "sock", path, sizeof path, folder))
        return false;
    EndDisplayWatch();
    bool lapsed = displayWait.lapsed && instance.heldKey == key;
    int lock = TakeLock(key, className);
    if (lock < 0) {
        NoteOutside(folder, errno);
        return false;
    }
    // Another instance already listening, or something in the way that has been named: ours stays out.
    if (Listening(path) || !ClearInTheWay(path, false)) {
        if (lapsed)
            CoreNotice("another %s opened its window while the display kept this one waiting; this window is "
                       "outside the single-instance check", className);
        ReleaseLock(lock);
        return false;
    }
    struct sockaddr_un address;
    int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    struct stat info;
    if (listener < 0 || !SocketAddress(path, &address) ||
        bind(listener, (struct sockaddr *)&address, sizeof address) != 0 ||
        listen(listener, LISTEN_BACKLOG) != 0 || lstat(path, &info) != 0 || !startServing(listener)) {
        int error = errno;
        if (listener >= 0) {
            unlink(path);
            close(listener);
        }
        ReleaseLock(lock);
        NoteOutside(folder, error);
        return false;
    }
    ReleaseLock(lock);
    instance.listenSocket = listener;
    snprintf(instance.socketPath, sizeof instance.socketPath, "%s", path);
    instance.socketInode = (uint64_t)info.st_ino;
    return true;
}

bool InstanceListening(void)
{
    return instance.listenSocket >= 0;
}

void InstanceUnbind(void (*stopServing)(void))
{
    if (instance.listenSocket < 0)
        return;
    // A later instance may have replaced a socket we lost; remove only our own.
    struct stat info;
    if (lstat(instance.socketPath, &info) == 0 && (uint64_t)info.st_ino == instance.socketInode)
        unlink(instance.socketPath);
    stopServing();
    close(instance.listenSocket);
    instance.listenSocket = -1;
    instance.socketPath[0] = '\0';
    instance.socketInode = 0;
}

// An instance that does not answer ends the start with a failure; later questions to it fail at once.
static void NoteUnanswered(const char *socketPath)
{
    char reason[CLASS_NAME_SIZE + 64];
    snprintf(reason, sizeof reason, "another %s is running but does not answer",
             instance.foundClass[0] ? instance.foundClass : "instance");
    CorePlatformFailed(reason);
    instance.unanswered = true;
    snprintf(instance.unansweredPath, sizeof instance.unansweredPath, "%s", socketPath);
}

bool InstanceAsk(const char *socketPath, int request)
{
    if (instance.unanswered && strcmp(instance.unansweredPath, socketPath) == 0)
        return false;
    // A full backlog: it has not yet taken the connections already waiting, as when many start at once.
    // It gets as long to take ours as to answer it.
    int64_t giveUpAt = InstanceNowMs() + ASK_TIMEOUT_MS;
    int connection;
    while ((connection = Connect(socketPath)) < 0 && errno == EAGAIN && InstanceNowMs() < giveUpAt) {
        struct timespec pause = {0, 2 * 1000000};
        nanosleep(&pause, nullptr);
    }
    if (connection < 0) {
        if (errno == EAGAIN)
            NoteUnanswered(socketPath);
        return false;
    }
    char code = (char)request;
    char answer = 0;
    struct pollfd wait = {connection, POLLIN, 0};
    bool sent = send(connection, &code, 1, MSG_NOSIGNAL) == 1;
    int ready = sent ? poll(&wait, 1, ASK_TIMEOUT_MS) : -1;
    bool answered = ready == 1 && recv(connection, &answer, 1, 0) == 1;
    close(connection);
    // No answer in time; a closed connection instead means it has just ended.
    if (ready == 0)
        NoteUnanswered(socketPath);
    return answered && answer == '1';
}
