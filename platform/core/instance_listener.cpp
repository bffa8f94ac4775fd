// The running window's side of the rendezvous: a thread that takes requests and answers them at once.
// It owns the accepted connections until an answer needs the main thread, which it then wakes.
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <atomic>

#include "platform/backend.h"
#include "platform/core/instance.h"

enum {
    // Peers read at once; more wait in the listening socket's backlog.
    MAX_PEERS = 16,
    // How long a connected peer may take to send its request.
    REQUEST_READ_MS = 200,
    // How long "is it minimised" waits for the main thread to look at its events before the last state serves.
    FRESH_STATE_MS = 50,
    // Requests waiting for the main thread (restore, raise); each start asks one at a time.
    PENDING_SIZE = 32,
    READ_SIZE = 16,
};

struct Peer {
    int connection;
    int64_t deadlineMs;
};

struct PendingRequest {
    int connection;
    int request;
};

struct ListenerState {
    bool running;
    pthread_t thread;
    int listenSocket;
    // Written by InstanceStopListener to end the thread.
    int stopPipe[2];
    // Published by the main thread after each pump of events; the thread answers INSTANCE_ISICONIC from it.
    // publishes counts them, guarded by publishLock, so the thread can wait for a fresh one.
    std::atomic<bool> minimised;
    pthread_mutex_t publishLock;
    pthread_cond_t published;
    uint64_t publishes;
    // Requests handed to the main thread, oldest first; guarded by pendingLock.
    pthread_mutex_t pendingLock;
    PendingRequest pending[PENDING_SIZE];
    int pendingCount;
};

static ListenerState listener = {false, {}, -1, {-1, -1}, {false}, PTHREAD_MUTEX_INITIALIZER,
                                 PTHREAD_COND_INITIALIZER, 0, PTHREAD_MUTEX_INITIALIZER, {}, 0};

int InstanceReadRequest(const unsigned char *bytes, size_t count)
{
    // A request is one byte; a peer that sends more, or anything else, is not one of our starts.
    if (!bytes || count != 1)
        return 0;
    int request = bytes[0];
    if (request == INSTANCE_ISICONIC || request == INSTANCE_RESTORE || request == INSTANCE_FOREGROUND)
        return request;
    return 0;
}

void InstanceAnswer(int connection, bool result)
{
    // A fresh connection's buffer is empty: the byte goes out without waiting on the peer.
    char answer = result ? '1' : '0';
    send(connection, &answer, 1, MSG_NOSIGNAL | MSG_DONTWAIT);
    close(connection);
}

// Hands a request to the main thread and wakes it; false when too many already wait.
static bool HandToMainThread(int connection, int request)
{
    pthread_mutex_lock(&listener.pendingLock);
    bool queued = listener.pendingCount < PENDING_SIZE;
    if (queued)
        listener.pending[listener.pendingCount++] = PendingRequest{connection, request};
    pthread_mutex_unlock(&listener.pendingLock);
    if (queued)
        BackendWake();
    return queued;
}

// The minimised state once the main thread has pumped the events waiting now: a window minimised a moment
// ago has its event still unread. A main thread busy for longer leaves the last state it published.
static bool FreshMinimised(void)
{
    struct timespec deadline;
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    deadline.tv_nsec += FRESH_STATE_MS * 1000000L;
    deadline.tv_sec += deadline.tv_nsec / 1000000000L;
    deadline.tv_nsec %= 1000000000L;
    pthread_mutex_lock(&listener.publishLock);
    uint64_t seen = listener.publishes;
    BackendWake();
    while (listener.publishes == seen)
        if (pthread_cond_timedwait(&listener.published, &listener.publishLock, &deadline) != 0)
            break;
    pthread_mutex_unlock(&listener.publishLock);
    return listener.minimised.load();
}

// Only this user's processes may ask; the folder's mode already keeps others out.
static bool PeerIsOurUser(int connection)
{
    struct ucred peer;
    socklen_t size = sizeof peer;
    return getsockopt(connection, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == geteuid();
}

// Reads what a peer sent; false when the connection is done with (answered, handed over or dropped).
static bool ServePeer(int connection)
{
    unsigned char bytes[READ_SIZE];
    ssize_t count = recv(connection, bytes, sizeof bytes, MSG_DONTWAIT);
    if (count < 0 && (errno == EAGAIN || errno == EINTR))
        return true;
    int request = count > 0 ? InstanceReadRequest(bytes, (size_t)count) : 0;
    if (request == INSTANCE_ISICONIC)
        InstanceAnswer(connection, FreshMinimised());
    else if (request == 0 || !HandToMainThread(connection, request))
        close(connection);
    return false;
}

static void AcceptPeers(Peer *peers, int *peerCount)
{
    while (*peerCount < MAX_PEERS) {
        int connection = accept4(listener.listenSocket, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (connection < 0)
            return;
        if (!PeerIsOurUser(connection)) {
            close(connection);
            continue;
        }
        peers[(*peerCount)++] = Peer{connection, InstanceNowMs() + REQUEST_READ_MS};
    }
}

static void *Listen(void *unused)
{
    (void)unused;
    Peer peers[MAX_PEERS];
    int peerCount = 0;
    for (;;) {
        // wait for the stop, a new peer (while there is room) or a request, until the oldest peer's time is up
        struct pollfd waits[2 + MAX_PEERS];
        waits[0] = pollfd{listener.stopPipe[0], POLLIN, 0};
        waits[1] = pollfd{peerCount < MAX_PEERS ? listener.listenSocket : -1, POLLIN, 0};
        int64_t now = InstanceNowMs();
        int timeoutMs = -1;
        for (int i = 0; i < peerCount; i++) {
            waits[2 + i] = pollfd{peers[i].connection, POLLIN, 0};
            int left = peers[i].deadlineMs > now ? (int)(peers[i].deadlineMs - now) : 0;
            if (timeoutMs < 0 || left < timeoutMs)
                timeoutMs = left;
        }
        if (poll(waits, (nfds_t)(2 + peerCount), timeoutMs) < 0 && errno != EINTR)
            break;
        if (waits[0].revents)
            break;

        // serve what arrived, drop peers whose time is up
        now = InstanceNowMs();
        int kept = 0;
        for (int i = 0; i < peerCount; i++) {
            bool keep = true;
            if (waits[2 + i].revents)
                keep = ServePeer(peers[i].connection);
            if (keep && now >= peers[i].deadlineMs) {
                close(peers[i].connection);
                keep = false;
            }
            if (keep)
                peers[kept++] = peers[i];
        }
        peerCount = kept;
        if (waits[1].revents)
            AcceptPeers(peers, &peerCount);
    }
    for (int i = 0; i < peerCount; i++)
        close(peers[i].connection);
    return nullptr;
}

bool InstanceStartListener(int listenSocket)
{
    if (listener.running || pipe2(listener.stopPipe, O_CLOEXEC) != 0)
        return false;
    // The wait for a fresh state is timed on the monotonic clock, like every other wait here.
    static bool clockSet = false;
    if (!clockSet) {
        pthread_condattr_t attributes;
        pthread_condattr_init(&attributes);
        pthread_condattr_setclock(&attributes, CLOCK_MONOTONIC);
        pthread_cond_destroy(&listener.published);
        pthread_cond_init(&listener.published, &attributes);
        pthread_condattr_destroy(&attributes);
        clockSet = true;
    }
    listener.listenSocket = listenSocket;
    listener.minimised.store(false);
    listener.pendingCount = 0;
    int error = pthread_create(&listener.thread, nullptr, Listen, nullptr);
    if (error != 0) {
        close(listener.stopPipe[0]);
        close(listener.stopPipe[1]);
        errno = error;
        return false;
    }
    listener.running = true;
    return true;
}

void InstanceStopListener(void)
{
    if (!listener.running)
        return;
    char stop = 's';
    ssize_t written = write(listener.stopPipe[1], &stop, 1);
    (void)written;
    pthread_join(listener.thread, nullptr);
    listener.running = false;
    close(listener.stopPipe[0]);
    close(listener.stopPipe[1]);
    // Requests the main thread never took: their starts see the connection close.
    pthread_mutex_lock(&listener.pendingLock);
    for (int i = 0; i < listener.pendingCount; i++)
        close(listener.pending[i].connection);
    listener.pendingCount = 0;
    pthread_mutex_unlock(&listener.pendingLock);
}

void InstanceNoteMinimised(bool minimised)
{
    listener.minimised.store(minimised);
    pthread_mutex_lock(&listener.publishLock);
    listener.publishes++;
    pthread_cond_broadcast(&listener.published);
    pthread_mutex_unlock(&listener.publishLock);
}

int InstanceTakeRequest(int *connection)
{
    pthread_mutex_lock(&listener.pendingLock);
    int request = 0;
    if (listener.pendingCount > 0) {
        *connection = listener.pending[0].connection;
        request = listener.pending[0].request;
        listener.pendingCount--;
        for (int i = 0; i < listener.pendingCount; i++)
            listener.pending[i] = listener.pending[i + 1];
    }
    pthread_mutex_unlock(&listener.pendingLock);
    return request;
}
