// The running window's side of the rendezvous: a thread that takes requests and answers them at once.
// It owns the accepted connections until an answer needs the main thread, to which instance_requests.cpp
// hands them; the socket and its start lock stay with instance.cpp.
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/core/instance.h"

enum {
    // Peers read at once; more wait in the listening socket's backlog.
    MAX_PEERS = 16,
    // How long a connected peer may take to send its request.
    REQUEST_READ_MS = 200,
    READ_SIZE = 16,
};

struct Peer {
    int connection;
    int64_t deadlineMs;
};

struct ListenerState {
    bool running;
    pthread_t thread;
    int listenSocket;
    // Written by StopServing to end the thread.
    int stopPipe[2];
};

static ListenerState listener = {false, {}, -1, {-1, -1}};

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
        InstanceAnswer(connection, InstanceFreshMinimised());
    else if (request == 0 || !InstanceHandOver(connection, request))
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

// Called by InstanceBind under the pair's start lock once the socket listens, so no start finds a socket
// nobody serves.
static bool StartServing(int listenSocket)
{
    if (listener.running || pipe2(listener.stopPipe, O_CLOEXEC) != 0)
        return false;
    listener.listenSocket = listenSocket;
    InstanceRequestsOpen();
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

// Called by InstanceUnbind once the socket's name is gone and before the socket closes.
static void StopServing(void)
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
    listener.listenSocket = -1;
    InstanceRequestsClose();
}

bool InstanceListen(const char *className, const char *title)
{
    return InstanceBind(className, title, StartServing);
}

void InstanceStopListening(void)
{
    InstanceUnbind(StopServing);
}
