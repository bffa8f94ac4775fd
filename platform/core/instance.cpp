// The single-instance rendezvous: Unix sockets in a folder private to the user, one per class and title.
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

#include "platform/core/instance.h"
enum {
    FOLDER_SIZE = 80,
    // Names tried in the temp folder when one is taken by someone else.
    TEMP_FOLDER_CANDIDATES = 8,
    // A start that holds the lock longer than this is taken as hung; ours then goes on without it.
    LOCK_WAIT_MS = 5000,
    // How long a running instance may take to answer; it serves requests at least every 250 ms.
    ASK_TIMEOUT_MS = 2000,
    // How long the running instance waits for a connected client to send its request.
    REQUEST_READ_MS = 200,
};

struct InstanceState {
    bool enabled;
    // The start lock that a FindWindowA which found nothing keeps for its pair until the window listens.
    int heldLock;
    uint64_t heldKey;
};

static InstanceState instance = {false, -1, 0};

void CoreEnableInstanceRendezvous(void)
{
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

// Finds or makes the rendezvous folder; false when none can be trusted (no single-instance check then).
static bool RendezvousFolder(char *folder)
{
    const char *runtime = getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0] == '/') {
        struct stat info;
        bool trusted = lstat(runtime, &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == geteuid() &&
                       (info.st_mode & 077) == 0;
        if (trusted && snprintf(folder, FOLDER_SIZE, "%s/vekmora", runtime) < FOLDER_SIZE && UseFolder(folder))
            return true;
    }
    const char *temp = getenv("TMPDIR");
    if (!temp || temp[0] != '/')
        temp = "/tmp";
    unsigned user = (unsigned)geteuid();
    // Another user may have taken a name first; each start walks the same list, so all agree.
    for (int i = 0; i < TEMP_FOLDER_CANDIDATES; i++) {
        int length = i == 0 ? snprintf(folder, FOLDER_SIZE, "%s/vekmora-%u", temp, user)
                            : snprintf(folder, FOLDER_SIZE, "%s/vekmora-%u-%d", temp, user, i);
        if (length < FOLDER_SIZE && UseFolder(folder))
            return true;
    }
    return false;
}

static bool PairPath(uint64_t key, const char *suffix, char *path, size_t size)
{
    char folder[FOLDER_SIZE];
    if (!RendezvousFolder(folder))
        return false;
    int length = snprintf(path, size, "%s/%016llx.%s", folder, (unsigned long long)key, suffix);
    return length > 0 && (size_t)length < size;
}

static int64_t NowMs(void)
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (int64_t)now.tv_sec * 1000 + now.tv_nsec / 1000000;
}

static int TakeLock(uint64_t key)
{
    if (instance.heldLock >= 0 && instance.heldKey == key) {
        int lock = instance.heldLock;
        instance.heldLock = -1;
        return lock;
    }
    char path[INSTANCE_SOCKET_PATH_SIZE];
    if (!PairPath(key, "lock", path, sizeof path))
        return -1;
    int lock = open(path, O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (lock < 0)
        return -1;
    int64_t deadline = NowMs() + LOCK_WAIT_MS;
    while (flock(lock, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK || NowMs() > deadline) {
            close(lock);
            return -1;
        }
        struct timespec pause = {0, 10 * 1000000};
        nanosleep(&pause, nullptr);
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

static void KeepLock(int lock, uint64_t key)
{
    if (instance.heldLock >= 0)
        ReleaseLock(instance.heldLock);
    instance.heldLock = lock;
    instance.heldKey = key;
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

// Someone listens on path: connected, or its backlog is full.
static bool Listening(const char *path)
{
    int connection = Connect(path);
    if (connection >= 0) {
        close(connection);
        return true;
    }
    return errno == EAGAIN;
}

bool InstanceFind(const char *className, const char *title, char *socketPath, size_t pathSize)
{
    uint64_t key = PairKey(className, title);
    if (!instance.enabled || !PairPath(key, "sock", socketPath, pathSize))
        return false;
    int lock = TakeLock(key);
    if (Listening(socketPath)) {
        ReleaseLock(lock);
        return true;
    }
    // Left by an instance that ended without closing: while we hold the lock nobody else binds it.
    if (lock >= 0) {
        unlink(socketPath);
        KeepLock(lock, key);
    }
    return false;
}

int InstanceBind(const char *className, const char *title, char *socketPath, size_t pathSize, uint64_t *inode)
{
    uint64_t key = PairKey(className, title);
    socketPath[0] = '\0';
    *inode = 0;
    char path[INSTANCE_SOCKET_PATH_SIZE];
    if (!instance.enabled || !PairPath(key, "sock", path, sizeof path))
        return -1;
    int lock = TakeLock(key);
    // Without the lock, or with another instance already listening, ours stays out of the rendezvous.
    if (lock < 0 || Listening(path)) {
        ReleaseLock(lock);
        return -1;
    }
    unlink(path);
    struct sockaddr_un address;
    int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    struct stat info;
    if (listener < 0 || !SocketAddress(path, &address) ||
        bind(listener, (struct sockaddr *)&address, sizeof address) != 0 || listen(listener, 8) != 0 ||
        lstat(path, &info) != 0) {
        if (listener >= 0)
            close(listener);
        ReleaseLock(lock);
        return -1;
    }
    ReleaseLock(lock);
    snprintf(socketPath, pathSize, "%s", path);
    *inode = (uint64_t)info.st_ino;
    return listener;
}

void InstanceUnbind(int listenSocket, const char *socketPath, uint64_t inode)
{
    if (listenSocket < 0)
        return;
    // A later instance may have replaced a socket we lost; remove only our own.
    struct stat info;
    if (lstat(socketPath, &info) == 0 && (uint64_t)info.st_ino == inode)
        unlink(socketPath);
    close(listenSocket);
}

static bool Readable(int connection, int timeoutMs)
{
    struct pollfd wait = {connection, POLLIN, 0};
    return poll(&wait, 1, timeoutMs) == 1 && (wait.revents & POLLIN);
}

int InstanceAccept(int listenSocket, int *connection)
{
    for (;;) {
        int client = accept4(listenSocket, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            return 0;
        // Only this user's processes may ask; the folder's mode already keeps others out.
        struct ucred peer;
        socklen_t size = sizeof peer;
        unsigned char request = 0;
        bool valid = getsockopt(client, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == geteuid() &&
                     Readable(client, REQUEST_READ_MS) && recv(client, &request, 1, 0) == 1 &&
                     (request == INSTANCE_ISICONIC || request == INSTANCE_RESTORE || request == INSTANCE_FOREGROUND);
        if (valid) {
            *connection = client;
            return request;
        }
        close(client);
    }
}

void InstanceAnswer(int connection, bool result)
{
    char answer = result ? '1' : '0';
    send(connection, &answer, 1, MSG_NOSIGNAL);
    close(connection);
}

bool InstanceAsk(const char *socketPath, int request)
{
    int connection = Connect(socketPath);
    if (connection < 0)
        return false;
    char code = (char)request;
    char answer = 0;
    bool answered = send(connection, &code, 1, MSG_NOSIGNAL) == 1 && Readable(connection, ASK_TIMEOUT_MS) &&
                    recv(connection, &answer, 1, 0) == 1;
    close(connection);
    return answered && answer == '1';
}
