// What the running window's listener answers from: the show state the main thread publishes, and the
// requests the listener hands the main thread to carry out.
#include <pthread.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <atomic>

#include "platform/backend.h"
#include "platform/core/instance.h"

enum {
    // How long "is it minimised" waits for the main thread to look at its events before the last state serves.
    FRESH_STATE_MS = 50,
    // Requests waiting for the main thread (restore, raise); each start asks one at a time.
    PENDING_SIZE = 32,
};

struct PendingRequest {
    int connection;
    int request;
};

struct RequestState {
    // Published by the main thread after each pump of events; the listener answers INSTANCE_ISICONIC from
    // it. publishes counts them, guarded by publishLock, so the listener can wait for a fresh one.
    std::atomic<bool> minimised;
    pthread_mutex_t publishLock;
    pthread_cond_t published;
    bool clockSet;
    uint64_t publishes;
    // Requests handed to the main thread, oldest first; guarded by pendingLock.
    pthread_mutex_t pendingLock;
    PendingRequest pending[PENDING_SIZE];
    int pendingCount;
};

static RequestState requests = {{false}, PTHREAD_MUTEX_INITIALIZER, PTHREAD_COND_INITIALIZER, false, 0,
                                PTHREAD_MUTEX_INITIALIZER, {}, 0};

void InstanceRequestsOpen(void)
{
    // The wait for a fresh state is timed on the monotonic clock, like every other wait here.
    if (!requests.clockSet) {
        pthread_condattr_t attributes;
        pthread_condattr_init(&attributes);
        pthread_condattr_setclock(&attributes, CLOCK_MONOTONIC);
        pthread_cond_destroy(&requests.published);
        pthread_cond_init(&requests.published, &attributes);
        pthread_condattr_destroy(&attributes);
        requests.clockSet = true;
    }
    requests.minimised.store(false);
    requests.pendingCount = 0;
}

void InstanceRequestsClose(void)
{
    // Requests the main thread never took: their starts see the connection close.
    pthread_mutex_lock(&requests.pendingLock);
    for (int i = 0; i < requests.pendingCount; i++)
        close(requests.pending[i].connection);
    requests.pendingCount = 0;
    pthread_mutex_unlock(&requests.pendingLock);
}

void InstanceNoteMinimised(bool minimised)
{
    requests.minimised.store(minimised);
    pthread_mutex_lock(&requests.publishLock);
    requests.publishes++;
    pthread_cond_broadcast(&requests.published);
    pthread_mutex_unlock(&requests.publishLock);
}

bool InstanceFreshMinimised(void)
{
    struct timespec deadline;
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    deadline.tv_nsec += FRESH_STATE_MS * 1000000L;
    deadline.tv_sec += deadline.tv_nsec / 1000000000L;
    deadline.tv_nsec %= 1000000000L;
    pthread_mutex_lock(&requests.publishLock);
    uint64_t seen = requests.publishes;
    BackendWake();
    while (requests.publishes == seen)
        if (pthread_cond_timedwait(&requests.published, &requests.publishLock, &deadline) != 0)
            break;
    pthread_mutex_unlock(&requests.publishLock);
    return requests.minimised.load();
}

bool InstanceHandOver(int connection, int request)
{
    pthread_mutex_lock(&requests.pendingLock);
    bool queued = requests.pendingCount < PENDING_SIZE;
    if (queued)
        requests.pending[requests.pendingCount++] = PendingRequest{connection, request};
    pthread_mutex_unlock(&requests.pendingLock);
    if (queued)
        BackendWake();
    return queued;
}

int InstanceTakeRequest(int *connection)
{
    pthread_mutex_lock(&requests.pendingLock);
    int request = 0;
    if (requests.pendingCount > 0) {
        *connection = requests.pending[0].connection;
        request = requests.pending[0].request;
        requests.pendingCount--;
        for (int i = 0; i < requests.pendingCount; i++)
            requests.pending[i] = requests.pending[i + 1];
    }
    pthread_mutex_unlock(&requests.pendingLock);
    return request;
}

void InstanceAnswer(int connection, bool result)
{
    // A fresh connection's buffer is empty: the byte goes out without waiting on the peer.
    char answer = result ? '1' : '0';
    send(connection, &answer, 1, MSG_NOSIGNAL | MSG_DONTWAIT);
    close(connection);
}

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
