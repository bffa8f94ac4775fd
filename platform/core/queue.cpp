// Owns the message queue: the ring of posted and input messages, the quit request, the count of sent events.
#include "platform/backend.h"
#include "platform/clock.h"
#include "platform/core/client_area.h"
#include "platform/core/end_signals.h"
#include "platform/core/instance.h"
#include "platform/core/keyboard.h"
#include "platform/core/queue.h"
#include "platform/core/window.h"

enum {
    // Win32's default limit of posted messages waiting at once; PostMessageA fails past it.
    POSTED_LIMIT = 10000,
    // Key messages waiting at once, as in Win32 an input queue apart from the posted messages.
    INPUT_LIMIT = 10000,
    // Reads of the system in one pass of PeekMessageA at most, far more than a pass takes messages
    // otherwise: under a flood of input every read brings messages, and the program's loop would never end
    // to let its frame run.
    PASS_READ_LIMIT = 16,
    // The last input slots take only releases, one per virtual key, so a release always finds room.
    KEY_COUNT = 256,
    PRESS_LIMIT = INPUT_LIMIT - KEY_COUNT,
    QUEUE_SIZE = POSTED_LIMIT + INPUT_LIMIT,
    // lParam bits of a key message: repeat count 1, key down before, key going up.
    KEY_REPEAT_ONE = 1,
    KEY_WAS_DOWN = 1 << 30,
    KEY_TRANSITION = (int)(1u << 31),
};

struct QueuedMessage {
    MSG message;
    // Queued by a key event rather than posted by the program.
    bool input;
};

struct QueueState {
    QueuedMessage ring[QUEUE_SIZE];
    int head;
    int count;
    int postedCount;
    int inputCount;
    // Per virtual key: its key messages waiting, and whether the newest of them is a WM_KEYDOWN.
    int keyMessages[KEY_COUNT];
    bool newestKeyDown[KEY_COUNT];
    // Key repeats waiting, so a press past the limit looks for one only when there is one.
    int repeatCount;
    bool quitPosted;
    int quitCode;
    // Counts messages sent from system events, so WaitMessage returns after the procedure saw one.
    unsigned sentCount;
    // Times this pass of PeekMessageA, which ends when it finds nothing, has read the system.
    int passReads;
};

static QueueState queue;

static DWORD MessageTime(void)
{
    int64_t frequency = ClockFrequency();
    if (frequency <= 0)
        return 0;
    return (DWORD)(ClockCounter() / (frequency / 1000 > 0 ? frequency / 1000 : 1));
}

static QueuedMessage *At(int index)
{
    return &queue.ring[(queue.head + index) % QUEUE_SIZE];
}

static bool IsRepeat(const QueuedMessage *queued)
{
    return queued->input && queued->message.message == WM_KEYDOWN && (queued->message.lParam & KEY_WAS_DOWN);
}

static void Append(HWND window, UINT message, WPARAM wParam, LPARAM lParam, bool input)
{
    *At(queue.count) = QueuedMessage{MSG{window, message, wParam, lParam, MessageTime(), {0, 0}}, input};
    queue.count++;
    if (!input) {
        queue.postedCount++;
        return;
    }
    queue.inputCount++;
    queue.keyMessages[wParam]++;
    queue.newestKeyDown[wParam] = message == WM_KEYDOWN;
    queue.repeatCount += IsRepeat(At(queue.count - 1));
}

static void Forget(const QueuedMessage *queued)
{
    if (!queued->input) {
        queue.postedCount--;
        return;
    }
    queue.inputCount--;
    queue.keyMessages[queued->message.wParam]--;
    queue.repeatCount -= IsRepeat(queued);
}

static bool Post(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (queue.postedCount >= POSTED_LIMIT)
        return false;
    Append(window, message, wParam, lParam, false);
    return true;
}

// The program peeks with no window and no range; the filters are the tests'.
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
    Forget(At(index));
    // Close the gap from its nearer end; taking the oldest message moves nothing.
    if (index < queue.count / 2) {
        for (int i = index; i > 0; i--)
            *At(i) = *At(i - 1);
        queue.head = (queue.head + 1) % QUEUE_SIZE;
    } else {
        for (int i = index; i < queue.count - 1; i++)
            *At(i) = *At(i + 1);
    }
    queue.count--;
}

// Removes up to wanted of the oldest key repeats in one pass: a repeat changes no key state.
static void DropOldestRepeats(int wanted)
{
    if (queue.repeatCount == 0)
        return;
    int kept = 0;
    for (int i = 0; i < queue.count; i++) {
        QueuedMessage *queued = At(i);
        if (wanted > 0 && IsRepeat(queued)) {
            Forget(queued);
            wanted--;
            continue;
        }
        if (kept != i)
            *At(kept) = *queued;
        kept++;
    }
    queue.count = kept;
}

// The key's state once every waiting message has been taken.
static bool KeyDownAfterQueue(int virtualKey)
{
    if (queue.keyMessages[virtualKey] > 0)
        return queue.newestKeyDown[virtualKey];
    return GetKeyState(virtualKey) < 0;
}

// Carries out the restores and raises other processes asked of our window, which the single-instance
// listener's thread handed over, having woken us for them; first tells the listener whether the window is
// minimised, as the events just pumped may have changed that.
static void ServeInstanceRequests(void)
{
    HWND window = CoreLocalWindow();
    CoreWindow *record = CoreWindowRecord(window);
    if (!record || !InstanceListening())
        return;
    InstanceNoteMinimised(BackendIsMinimised());
    int connection;
    int request;
    while ((request = InstanceTakeRequest(&connection)) != 0) {
        bool result = false;
        if (record->used && request == INSTANCE_RESTORE) {
            ShowWindow(window, SW_RESTORE);
            result = true;
        } else if (record->used && request == INSTANCE_FOREGROUND)
            result = SetForegroundWindow(window);
        InstanceAnswer(connection, result);
    }
}

static void PumpSystem(void)
{
    BackendPumpEvents();
    ServeInstanceRequests();
    CoreServeEndingSignals();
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

static BOOL PassOver(void)
{
    queue.passReads = 0;
    return FALSE;
}

BOOL WINAPI PeekMessageA(MSG *message, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags)
{
    if (queue.passReads < PASS_READ_LIMIT) {
        queue.passReads++;
        PumpSystem();
    }
    bool remove = (removeFlags & PM_REMOVE) != 0;

    // posted and input messages, oldest first
    for (int i = 0; i < queue.count; i++) {
        const MSG *queued = &At(i)->message;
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
    return PassOver();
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
        // Single-instance requests that need this thread wake it through BackendWake.
        BackendWaitEvents(-1);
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

// The program never posts; the tests do, to drive the queue.
BOOL WINAPI PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    CoreWindow *record = CoreWindowRecord(window);
    // A null window posts to the thread; posting to another process is not supported.
    if (window && (!record || record->remote))
        return FALSE;
    return Post(window, message, wParam, lParam);
}

void CoreQueueKeyMessage(HWND window, int virtualKey, bool down)
{
    if (virtualKey <= 0 || virtualKey >= KEY_COUNT)
        return;
    bool wasDown = KeyDownAfterQueue(virtualKey);
    bool crowded = queue.inputCount >= PRESS_LIMIT;
    // Past the press limit, what goes is what leaves every key's state as it is: a repeat, or a release
    // of a key that is up already. A press makes room by dropping the oldest repeats, or is dropped
    // itself, so the key reads up rather than down with no release to follow.
    if (crowded && wasDown == down)
        return;
    if (crowded && down) {
        DropOldestRepeats(queue.inputCount - PRESS_LIMIT + 1);
        if (queue.inputCount >= PRESS_LIMIT)
            return;
    }
    // Releases fill the last KEY_COUNT slots at most once per key, unless SetKeyboardState set keys
    // down in between; then the oldest repeats go, and at worst the release.
    if (queue.inputCount >= INPUT_LIMIT)
        DropOldestRepeats(1);
    if (queue.inputCount >= INPUT_LIMIT)
        return;
    LPARAM lParam = down ? KEY_REPEAT_ONE | (wasDown ? KEY_WAS_DOWN : 0)
                         : (LPARAM)(uint32_t)(KEY_REPEAT_ONE | KEY_WAS_DOWN | KEY_TRANSITION);
    Append(window, down ? WM_KEYDOWN : WM_KEYUP, (WPARAM)virtualKey, lParam, true);
}

LRESULT CoreSendSystemMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    queue.sentCount++;
    return SendMessageA(window, message, wParam, lParam);
}
