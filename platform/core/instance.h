// The single-instance rendezvous: how a start finds, asks and becomes the running window of a class and title.
#ifndef VEKMORA_PLATFORM_CORE_INSTANCE_H
#define VEKMORA_PLATFORM_CORE_INSTANCE_H

#include <stddef.h>
#include <stdint.h>

enum {
    // A Unix socket path's limit (sun_path).
    INSTANCE_SOCKET_PATH_SIZE = 108,
};

// The requests a start sends to the running window, one byte each.
enum {
    INSTANCE_ISICONIC = 'I',
    INSTANCE_RESTORE = 'R',
    INSTANCE_FOREGROUND = 'F',
};

// Called by main before WinMain, and by tests of the single-instance rendezvous: lets FindWindowA and
// CreateWindowExA meet windows of other processes. Off otherwise, so test programs never find each other.
void CoreEnableInstanceRendezvous(void);

// Called by FindWindowA: true when another process of this user shows a window of that class and
// title; socketPath receives where to ask it. When false, the caller holds the pair's start lock until
// InstanceBind or the process ends, so two starts cannot both miss each other.
bool InstanceFind(const char *className, const char *title, char *socketPath, size_t pathSize);

// Called by CreateWindowExA: listens for the pair; returns the socket (or -1), its path and inode.
int InstanceBind(const char *className, const char *title, char *socketPath, size_t pathSize, uint64_t *inode);

// Called by DestroyWindow: stops listening and removes the socket if it is still ours.
void InstanceUnbind(int listenSocket, const char *socketPath, uint64_t inode);

// Called by CoreServeInstanceRequests: takes one waiting request, if any, and returns its code
// (INSTANCE_ISICONIC, ...) with the connection to answer on, or 0 when none waits.
int InstanceAccept(int listenSocket, int *connection);

// Called after InstanceAccept: sends the answer and closes the connection.
void InstanceAnswer(int connection, bool result);

// Called by IsIconic, ShowWindow and SetForegroundWindow on a remote window: the answer, false on timeout.
bool InstanceAsk(const char *socketPath, int request);

#endif
