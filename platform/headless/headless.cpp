// The headless backend: scripted events, an in-memory window and its last frame (its clock: clock.cpp).
#include <stdlib.h>
#include <string.h>

#include <atomic>

#include "platform/backend.h"
#include "platform/core/events.h"
#include "platform/core/metrics.h"
#include "platform/headless/headless.h"
#include "platform/win32.h"

enum {
    // As many events as SDL's own queue holds, so a test can pile up more than the message queue takes.
    EVENT_CAPACITY = 65535,
    TITLE_SIZE = 512,
    MESSAGE_SIZE = 4096,
    FRAME_MAX_PIXELS = BACKEND_MAX_CLIENT_WIDTH * BACKEND_MAX_CLIENT_HEIGHT,
};

enum HeadlessEventKind {
    EVENT_KEY,
    EVENT_ACTIVATE,
    EVENT_CLOSE,
    EVENT_EXPOSE,
};

// Only key events use virtualKey, and close and expose events use neither value; their senders
// fill in 0 and false.
struct HeadlessEvent {
    HeadlessEventKind kind;
    int virtualKey;
    // Key down, or application active.
    bool on;
};

struct HeadlessState {
    // Events wait in a ring until the next pump; a full ring drops new events.
    HeadlessEvent events[EVENT_CAPACITY];
    // The oldest waiting event; a new one goes eventCount slots after it, wrapping at the end.
    int eventHead;
    int eventCount;
    void (*pumpHook)(void);

    bool windowOpen;
    bool windowVisible;
    bool windowMinimised;
    char title[TITLE_SIZE];
    int left, top, clientWidth, clientHeight;
    int raiseCount;

    // Where GDI draws the window's client pixels, and the copy of them the last present took: allocated
    // at the first window and kept, so a program that never opens one (the simulator) does without them.
    uint32_t *client;
    uint32_t *frame;
    int frameWidth, frameHeight;
    int presentCount;
    void (*presentHook)(void);

    int messageBoxCount;
    char messageText[MESSAGE_SIZE];
    char messageCaption[MESSAGE_SIZE];

    // Both start allowed, as a program that never asks finds them.
    bool screenSaverForbidden;
    bool textInputDisabled;
    int waitCount;
};

static HeadlessState headless;

// The screen GetSystemMetrics reports until a test sets another; apart from the record above, which
// starts all zero.
static struct {
    int width, height;
} screen = {1024, 768};

// Copies at most outSize - 1 bytes and always terminates, so outSize must be at least 1. Null text
// gives an empty string. The cut is by bytes: 600 bytes into the 512-byte title keep 511, which
// may split a UTF-8 character.
static void CopyText(char *out, size_t outSize, const char *text)
{
    size_t length = text ? strlen(text) : 0;
    if (length >= outSize)
        length = outSize - 1;
    if (length)
        memcpy(out, text, length);
    out[length] = '\0';
}

static void QueueEvent(HeadlessEventKind kind, int virtualKey, bool on)
{
    if (headless.eventCount == EVENT_CAPACITY)
        return;
    // With the head at 65534 and 3 events waiting, the next slot is 65537 % 65535 = 2.
    int slot = (headless.eventHead + headless.eventCount) % EVENT_CAPACITY;
    headless.events[slot] = HeadlessEvent{kind, virtualKey, on};
    headless.eventCount++;
}

// Backend contract.

bool BackendOpenWindow(const char *titleUtf8, int left, int top, int clientWidth, int clientHeight)
{
    // Widened to 64 bits before multiplying, so large sides cannot overflow and slip under the
    // limit.
    if (clientWidth <= 0 || clientHeight <= 0 || (int64_t)clientWidth * clientHeight > FRAME_MAX_PIXELS)
        return false;
    // Allocated at the largest size, so a later window of any accepted size fits and the pixel
    // pointers stay the same. The buffers are zeroed only here: a reopened window starts with the
    // old pixels.
    if (!headless.client) {
        headless.client = (uint32_t *)calloc(FRAME_MAX_PIXELS, sizeof(uint32_t));
        headless.frame = (uint32_t *)calloc(FRAME_MAX_PIXELS, sizeof(uint32_t));
        // Either failure drops both buffers, so a non-null client implies a non-null frame, and
        // the next open tries again.
        if (!headless.client || !headless.frame) {
            free(headless.client);
            free(headless.frame);
            headless.client = headless.frame = nullptr;
            return false;
        }
    }
    headless.windowOpen = true;
    // A window opens hidden and stays so until BackendShowWindow.
    headless.windowVisible = false;
    headless.windowMinimised = false;
    CopyText(headless.title, sizeof headless.title, titleUtf8);
    headless.left = left;
    headless.top = top;
    headless.clientWidth = clientWidth;
    headless.clientHeight = clientHeight;
    return true;
}

void BackendSetTitle(const char *titleUtf8)
{
    CopyText(headless.title, sizeof headless.title, titleUtf8);
}

void BackendCloseWindow(void)
{
    headless.windowOpen = false;
    headless.windowVisible = false;
    headless.windowMinimised = false;
}

void BackendShowWindow(int showCommand)
{
    if (!headless.windowOpen)
        return;
    switch (showCommand) {
    case SW_HIDE:
        headless.windowVisible = false;
        break;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
        headless.windowVisible = true;
        headless.windowMinimised = true;
        break;
    case SW_SHOW:
        // The minimised flag is left alone: a minimised window that gets SW_SHOW stays minimised.
        headless.windowVisible = true;
        break;
    default:
        // SW_SHOWNORMAL, SW_RESTORE, SW_SHOWDEFAULT: shown at its normal size.
        headless.windowVisible = true;
        headless.windowMinimised = false;
        break;
    }
}

bool BackendIsMinimised(void)
{
    return headless.windowOpen && headless.windowMinimised;
}

void BackendRaiseWindow(void)
{
    headless.raiseCount++;
}

uint32_t *BackendClientPixels(int *stride)
{
    if (!headless.windowOpen)
        return nullptr;
    *stride = headless.clientWidth;
    return headless.client;
}

void BackendPresent(void)
{
    if (!headless.windowOpen)
        return;
    memcpy(headless.frame, headless.client, (size_t)headless.clientWidth * (size_t)headless.clientHeight *
                                                sizeof(uint32_t));
    headless.frameWidth = headless.clientWidth;
    headless.frameHeight = headless.clientHeight;
    headless.presentCount++;
    if (headless.presentHook)
        headless.presentHook();
}

void BackendPumpEvents(void)
{
    // Runs before the ring is read, so events the hook queues are delivered in this same pump.
    if (headless.pumpHook)
        headless.pumpHook();
    // Take each event off the ring before delivering it: delivery may call back into a pump.
    while (headless.eventCount > 0) {
        // Copied out, because once the slot is released a handler that queues an event may
        // overwrite it.
        HeadlessEvent event = headless.events[headless.eventHead];
        headless.eventHead = (headless.eventHead + 1) % EVENT_CAPACITY;
        headless.eventCount--;
        switch (event.kind) {
        case EVENT_KEY: CoreKeyEvent(event.virtualKey, event.on); break;
        case EVENT_ACTIVATE: CoreActivateEvent(event.on); break;
        case EVENT_CLOSE: CoreCloseEvent(); break;
        case EVENT_EXPOSE: CoreExposeEvent(); break;
        }
    }
}

void BackendWaitEvents(int timeoutMs)
{
    // Returns at once, with the clock where it is, so a test can never hang here.
    (void)timeoutMs;
    headless.waitCount++;
}

// Counted apart from the state record: BackendWake comes from other threads.
static std::atomic<int> wakeCount;

void BackendWake(void)
{
    wakeCount++;
}

int HeadlessWakeCount(void)
{
    return wakeCount.load();
}

void BackendMessageBox(const char *textUtf8, const char *captionUtf8, bool isError)
{
    (void)isError;
    headless.messageBoxCount++;
    CopyText(headless.messageText, sizeof headless.messageText, textUtf8);
    CopyText(headless.messageCaption, sizeof headless.messageCaption, captionUtf8);
}

void BackendScreenSize(int *width, int *height)
{
    *width = screen.width;
    *height = screen.height;
}

void BackendSetScreenSaverAllowed(bool allowed)
{
    headless.screenSaverForbidden = !allowed;
}

void BackendSetTextInput(bool enabled)
{
    headless.textInputDisabled = !enabled;
}

// Test controls.

void HeadlessPressKey(int virtualKey)
{
    QueueEvent(EVENT_KEY, virtualKey, true);
}

void HeadlessReleaseKey(int virtualKey)
{
    QueueEvent(EVENT_KEY, virtualKey, false);
}

void HeadlessSetActive(bool active)
{
    QueueEvent(EVENT_ACTIVATE, 0, active);
}

void HeadlessRequestClose(void)
{
    QueueEvent(EVENT_CLOSE, 0, false);
}

void HeadlessExpose(void)
{
    QueueEvent(EVENT_EXPOSE, 0, false);
}

void HeadlessSetPumpHook(void (*hook)(void))
{
    headless.pumpHook = hook;
}

void HeadlessSetPresentHook(void (*hook)(void))
{
    headless.presentHook = hook;
}

void HeadlessSetSystemMetric(int index, int value)
{
    if (index == SM_CXSCREEN)
        screen.width = value;
    else if (index == SM_CYSCREEN)
        screen.height = value;
    else
        CoreSetFrameMetric(index, value);
}

bool HeadlessWindowOpen(void)
{
    return headless.windowOpen;
}

bool HeadlessWindowVisible(void)
{
    return headless.windowVisible;
}

bool HeadlessWindowMinimised(void)
{
    return headless.windowMinimised;
}

const char *HeadlessWindowTitle(void)
{
    // Points into the state record, so a later title change shows through it; copy the text to
    // keep it. Closing the window leaves the title in place.
    return headless.title;
}

void HeadlessWindowPlacement(int *left, int *top, int *clientWidth, int *clientHeight)
{
    if (left)
        *left = headless.left;
    if (top)
        *top = headless.top;
    if (clientWidth)
        *clientWidth = headless.clientWidth;
    if (clientHeight)
        *clientHeight = headless.clientHeight;
}

int HeadlessRaiseCount(void)
{
    return headless.raiseCount;
}

const uint32_t *HeadlessPresentedPixels(int *width, int *height)
{
    if (width)
        *width = headless.frameWidth;
    if (height)
        *height = headless.frameHeight;
    // The buffer is reused by each present, so a test comparing two frames must copy the first. It
    // outlives the window: closing does not clear it.
    return headless.presentCount ? headless.frame : nullptr;
}

int HeadlessPresentCount(void)
{
    return headless.presentCount;
}

int HeadlessMessageBoxCount(void)
{
    return headless.messageBoxCount;
}

const char *HeadlessLastMessageBoxText(void)
{
    // Empty until the first box, then overwritten by each new one.
    return headless.messageText;
}

const char *HeadlessLastMessageBoxCaption(void)
{
    return headless.messageCaption;
}

bool HeadlessScreenSaverAllowed(void)
{
    return !headless.screenSaverForbidden;
}

bool HeadlessTextInputEnabled(void)
{
    return !headless.textInputDisabled;
}

int HeadlessWaitCount(void)
{
    return headless.waitCount;
}
