// Owns the message queue: the ring of posted and input messages, the quit request, the count of sent events.
#include "platform/backend.h"
#include "platform/core/keyboard.h"
#include "platform/core/message_paint.h"
#include "platform/core/queue.h"
#include "platform/core/window.h"

enum {
    QUEUE_SIZE = 256,
    // WaitMessage wakes this often to serve single-instance requests while the program is paused.
    WAIT_WAKE_MS = 250,
};

struct QueueState {
    MSG ring[QUEUE_SIZE];
    int head;
    int count;
    bool quitPosted;
    int quitCode;
    // Counts messages sent from system events, so WaitMessage returns after the procedure saw one.
    unsigned sentCount;
};

static QueueState queue;

static DWORD MessageTime(void)
{
    int64_t frequency = BackendCounterFrequency();
    if (frequency <= 0)
        return 0;
    return (DWORD)(BackendCounter() / (frequency / 1000 > 0 ? frequency / 1000 : 1));
}

static bool Post(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (queue.count == QUEUE_SIZE)
        return false;
    MSG *slot = &queue.ring[(queue.head + queue.count) % QUEUE_SIZE];
    *slot = MSG{window, message, wParam, lParam, MessageTime(), {0, 0}};
    queue.count++;
    return true;
}

static bool Matches(const MSG *message, HWND window, UINT filterMin, UINT filterMax)
{
    if (window && message->hwnd != window)
        return false;
    if (filterMin == 0 && filterMax == 0)
        return true;
    return message->message >= filterMin && message->message <= filterMax;
}

static void RemoveAt(int index)
{
    for (int i = index; i < queue.count - 1; i++)
        queue.ring[(queue.head + i) % QUEUE_SIZE] = queue.ring[(queue.head + i + 1) % QUEUE_SIZE];
    queue.count--;
}

static void PumpSystem(void)
{
    BackendPumpEvents();
    CoreServeInstanceRequests();
}

// The window that waits for WM_PAINT, if it matches the filter.
static HWND PaintPending(HWND window, UINT filterMin, UINT filterMax)
{
    HWND local = CoreLocalWindow();
    CoreWindow *record = CoreWindowRecord(local);
    if (!record || !record->visible || !CorePaintWaiting(local))
        return nullptr;
    MSG paint = {local, WM_PAINT, 0, 0, 0, {0, 0}};
    return Matches(&paint, window, filterMin, filterMax) ? local : nullptr;
}

BOOL WINAPI PeekMessageA(MSG *message, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags)
{
    PumpSystem();
    bool remove = (removeFlags & PM_REMOVE) != 0;

    // posted and input messages, oldest first
    for (int i = 0; i < queue.count; i++) {
        const MSG *queued = &queue.ring[(queue.head + i) % QUEUE_SIZE];
        if (!Matches(queued, window, filterMin, filterMax))
            continue;
        *message = *queued;
        if (remove) {
            RemoveAt(i);
            // The key state follows the key messages the program has taken.
            if (message->message == WM_KEYDOWN || message->message == WM_KEYUP)
                CoreSetKeyDown((int)message->wParam, message->message == WM_KEYDOWN);
        }
        return TRUE;
    }

    // then the quit request
    bool quitWanted = (filterMin == 0 && filterMax == 0) || (filterMin <= WM_QUIT && WM_QUIT <= filterMax);
    if (queue.quitPosted && quitWanted) {
        *message = MSG{nullptr, WM_QUIT, (WPARAM)queue.quitCode, 0, MessageTime(), {0, 0}};
        if (remove)
            queue.quitPosted = false;
        return TRUE;
    }

    // then a paint message, made afresh while part of the window is invalid
    HWND painted = PaintPending(window, filterMin, filterMax);
    if (painted) {
        *message = MSG{painted, WM_PAINT, 0, 0, MessageTime(), {0, 0}};
        return TRUE;
    }
    return FALSE;
}

static bool AnythingWaiting(unsigned sentBefore)
{
    return queue.count > 0 || queue.quitPosted || PaintPending(nullptr, 0, 0) || queue.sentCount != sentBefore;
}

BOOL WINAPI WaitMessage(void)
{
    unsigned sentBefore = queue.sentCount;
    PumpSystem();
    while (!AnythingWaiting(sentBefore)) {
        BackendWaitEvents(WAIT_WAKE_MS);
        PumpSystem();
    }
    return TRUE;
}

BOOL WINAPI TranslateMessage(const MSG *message)
{
    // No character messages: nothing in the program reads WM_CHAR.
    (void)message;
    return FALSE;
}

LRESULT WINAPI DispatchMessageA(const MSG *message)
{
    if (!message || !message->hwnd)
        return 0;
    return SendMessageA(message->hwnd, message->message, message->wParam, message->lParam);
}

void WINAPI PostQuitMessage(int exitCode)
{
    queue.quitPosted = true;
    queue.quitCode = exitCode;
}

BOOL WINAPI PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    CoreWindow *record = CoreWindowRecord(window);
    // A null window posts to the thread; posting to another process is not supported.
    if (window && (!record || record->remote))
        return FALSE;
    return Post(window, message, wParam, lParam);
}

LRESULT WINAPI SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    CoreWindow *record = CoreWindowRecord(window);
    if (!record || record->remote || !record->procedure)
        return 0;
    return record->procedure(window, message, wParam, lParam);
}

void CoreQueueKeyMessage(HWND window, int virtualKey, bool down)
{
    // lParam as Win32 gives it: repeat count 1, and for a release the previous-state and transition bits.
    LPARAM lParam = down ? 1 : (LPARAM)(1 | (1u << 30) | (1u << 31));
    Post(window, down ? WM_KEYDOWN : WM_KEYUP, (WPARAM)virtualKey, lParam);
}

LRESULT CoreSendSystemMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    queue.sentCount++;
    return SendMessageA(window, message, wParam, lParam);
}
