// The single-instance rendezvous: how a start finds, asks and becomes the running window of a class and title.
#ifndef VEKMORA_PLATFORM_CORE_INSTANCE_H
#define VEKMORA_PLATFORM_CORE_INSTANCE_H

#include <stddef.h>
#include <stdint.h>

enum {
    // A Unix socket path's limit (sun_path).
    INSTANCE_SOCKET_PATH_SIZE = 108,
    // The rendezvous folder's path leaves room in a socket path for the pair's file name.
    INSTANCE_FOLDER_SIZE = 80,
};

// The requests a start sends to the running window, one byte each.
enum {
    INSTANCE_ISICONIC = 'I',
    INSTANCE_RESTORE = 'R',
    INSTANCE_FOREGROUND = 'F',
};

// Called by main before WinMain, and by tests of the single-instance rendezvous: lets FindWindowA and
// CreateWindowExA meet windows of other processes. Off otherwise, so test programs never find each other.
// A process forked from this one (the helper a message box is shown from) holds none of the rendezvous, so
// it never keeps a later start waiting or answers in the window's place once the game is gone.
void CoreEnableInstanceRendezvous(void);

// Called by a backend around each wait on its display server (connecting, opening the window), which a
// stopped server holds up for ever; nested calls count as one. A start lock kept since FindWindowA is let go
// once one wait has lasted a while, said on standard error, so later starts go on; InstanceBind takes it
// again, and a window that another start opened meanwhile keeps this one outside the rendezvous.
void InstanceDisplayWaitBegins(void);
void InstanceDisplayWaitEnds(void);

// Called by instance.cpp for every pair's path (instance_folder.cpp): finds or makes the rendezvous folder
// (INSTANCE_FOLDER_SIZE bytes); false, said once on standard error, when none can be trusted.
bool InstanceFolder(char *folder);

// Called by InstanceFind when nobody listens in the folder InstanceFolder chose (instance_folder.cpp): the
// index-th other folder of this user's in which a running window may have made its socket, chosen when
// another user held names that are free now; false past the last, and always for the runtime folder's.
bool InstanceOtherFolder(int index, const char *chosen, char *folder);

// Called by FindWindowA: true when another process of this user shows a window of that class and
// title; socketPath receives where to ask it. When false, the caller holds the pair's start lock until
// InstanceBind or the process ends, so two starts cannot both miss each other.
bool InstanceFind(const char *className, const char *title, char *socketPath, size_t pathSize);

// Called by CoreShowMessageBox before an error box, the program's last word: a start lock kept since
// FindWindowA is let go, so that later starts do not wait for a window that will never open.
void InstanceLetGoOfStartLock(void);

// Called by CoreEndReplayFile after WinMain: the class of a window another process showed, which FindWindowA
// found (and the program then brought forward instead of opening its own), or null when none was found.
const char *InstanceFoundClass(void);

// Called by the rendezvous (instance.cpp) and its listener for their time limits: a monotonic clock in ms.
int64_t InstanceNowMs(void);

// Called by InstanceListen (instance_listener.cpp) for CreateWindowExA: listens for the pair and, still
// holding its start lock, calls startServing with the socket, so no start finds a socket nobody serves; true
// when the window is in the rendezvous. The socket, its path and inode stay here.
bool InstanceBind(const char *className, const char *title, bool (*startServing)(int listenSocket));

// Called by InstanceStopListening for DestroyWindow: removes the socket if it is still ours, calls
// stopServing, then closes the socket.
void InstanceUnbind(void (*stopServing)(void));

// Called by the window and queue code: true while this process's window is in the rendezvous.
bool InstanceListening(void);

// Called by IsIconic, ShowWindow and SetForegroundWindow on a remote window: the answer, false on timeout.
bool InstanceAsk(const char *socketPath, int request);

// The running window's listener (instance_listener.cpp), a client of the routines above and below. It
// answers INSTANCE_ISICONIC on its own thread and hands the rest to the main thread, so no peer ever holds up
// a frame.
// Called by CreateWindowExA: binds the pair and serves it on a thread of its own; false when the window stays
// outside the rendezvous.
bool InstanceListen(const char *className, const char *title);
// Called by DestroyWindow: ends the thread and unbinds; requests the main thread has not taken are dropped.
void InstanceStopListening(void);

// What the listener answers from (instance_requests.cpp): the main thread's published show state and the
// requests handed to it.
// Called by the listener before its thread starts, and after it has ended: a fresh state, no requests waiting
// (the connections of those never taken are closed).
void InstanceRequestsOpen(void);
void InstanceRequestsClose(void);
// Called by the main thread whenever the window's show state may have changed.
void InstanceNoteMinimised(bool minimised);
// Called by the listener's thread for INSTANCE_ISICONIC: the minimised state once the main thread, woken, has
// pumped the events waiting now (a window minimised a moment ago has its event still unread); a main thread
// busy for longer leaves the last state it published.
bool InstanceFreshMinimised(void);
// Called by the listener's thread: hands a request to the main thread and wakes it; false when too many wait.
bool InstanceHandOver(int connection, int request);
// Called by CoreServeInstanceRequests on the main thread: the oldest request waiting for it (INSTANCE_RESTORE,
// INSTANCE_FOREGROUND) with the connection to answer on, or 0 when none waits.
int InstanceTakeRequest(int *connection);
// Called for a request taken: sends the answer without waiting on the peer and closes the connection.
void InstanceAnswer(int connection, bool result);
// Called by the listener for the bytes a peer sent: the request they make, or 0 when they are none.
int InstanceReadRequest(const unsigned char *bytes, size_t count);

#endif
