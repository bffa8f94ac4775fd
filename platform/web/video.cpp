// The browser backend's window: the page's canvas, keyboard and focus events, presentation, metrics.
#include <emscripten.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "platform/backend.h"
#include "platform/core/events.h"
#include "platform/core/failure.h"
#include "platform/win32.h"

enum {
    // Event kinds the page's listeners queue (web.push below).
    WEB_EVENT_NONE = 0,
    WEB_EVENT_KEY_DOWN = 1,
    WEB_EVENT_KEY_UP = 2,
    WEB_EVENT_ACTIVATE = 3,
    WEB_EVENT_DEACTIVATE = 4,
    WEB_EVENT_EXPOSE = 5,
    KEY_CODE_SIZE = 32,
};

struct VideoState {
    bool open;
    int width;
    int height;
    // The client pixels GDI draws on, 0x00RRGGBB, and the same frame as the canvas takes it: bytes
    // R, G, B, A per pixel, in little-endian words.
    uint32_t *client;
    uint32_t *rgba;
};

static VideoState video = {false, 0, 0, nullptr, nullptr};

// KeyboardEvent.code names of the keys SDL2's backend maps, by the same virtual keys; letters and
// digits follow below.
static const struct {
    const char *code;
    int virtualKey;
} CODE_TO_VK[] = {
    {"ArrowLeft", VK_LEFT},     {"ArrowRight", VK_RIGHT},   {"ArrowUp", VK_UP},         {"ArrowDown", VK_DOWN},
    {"Space", VK_SPACE},        {"Enter", VK_RETURN},       {"Escape", VK_ESCAPE},      {"Backspace", VK_BACK},
    {"Tab", VK_TAB},            {"ShiftLeft", VK_SHIFT},    {"ShiftRight", VK_SHIFT},   {"ControlLeft", VK_CONTROL},
    {"ControlRight", VK_CONTROL}, {"AltLeft", VK_MENU},     {"AltRight", VK_MENU},      {"NumpadEnter", VK_RETURN},
};

static int VirtualKey(const char *code)
{
    // "KeyA" to "KeyZ", "Digit0" to "Digit9": the letter or digit itself.
    if (strncmp(code, "Key", 3) == 0 && code[3] >= 'A' && code[3] <= 'Z' && code[4] == '\0')
        return code[3];
    if (strncmp(code, "Digit", 5) == 0 && code[5] >= '0' && code[5] <= '9' && code[6] == '\0')
        return code[5];
    for (const auto &entry : CODE_TO_VK)
        if (strcmp(entry.code, code) == 0)
            return entry.virtualKey;
    return 0;
}

// Sets up the canvas of the page: its listeners queue events for BackendPumpEvents. The game is active
// while the canvas has the focus, the browser window has the system's and the page is visible; keys held
// when that ends are let go.
EM_JS(bool, WebOpenCanvas, (const char *titleUtf8, int width, int height), {
    var canvas = document.getElementById("screen");
    if (!canvas)
        return false;
    var web = Module.web = {
        canvas: canvas,
        // Kept in memory, not on the GPU: a present is a plain copy, and reading it back is cheap.
        // Desynchronized, a present goes to the screen without the page's own painting and commit each
        // frame: about a third of the tab's processor time while playing.
        context: canvas.getContext("2d", {willReadFrequently: true, desynchronized: true}),
        events: [],
        wake: null,
        held: new Set(),
        active: false,
        presents: 0,
    };
    canvas.width = width;
    canvas.height = height;
    document.title = UTF8ToString(titleUtf8);
    web.push = function(kind, code) {
        if (web.closed)
            return;
        web.events.push([kind, code || ""]);
        if (web.wake) {
            var wake = web.wake;
            web.wake = null;
            wake();
        }
    };
    web.update = function() {
        if (web.closed)
            return;
        // Another window taking the focus leaves activeElement as it was: only hasFocus() tells.
        var active = document.visibilityState === "visible" && document.hasFocus() &&
                     document.activeElement === canvas;
        if (active === web.active)
            return;
        web.active = active;
        if (!active) {
            web.held.forEach(function(code) { web.push(2, code); });
            web.held.clear();
            web.pressedAs.clear();
        }
        web.push(active ? 3 : 4);
        if (Module.onActivation)
            Module.onActivation(active);
    };
    // Keys that would scroll the page or move the focus away from the game.
    var kept = new Set(["ArrowLeft", "ArrowRight", "ArrowUp", "ArrowDown", "Space"]);
    // With NumLock off the keypad's 4, 6, 8 and 2 are the arrows, as on Windows.
    var keyCode = function(event) {
        if (/^Numpad[2468]$/.test(event.code) && /^Arrow/.test(event.key))
            return event.key;
        return event.code;
    };
    // What each physical key's press was taken for: its release lets go of that, even when NumLock
    // changed in between and the same key now reads as something else.
    web.pressedAs = new Map();
    canvas.addEventListener("keydown", function(event) {
        var code = web.pressedAs.has(event.code) ? web.pressedAs.get(event.code) : keyCode(event);
        if (kept.has(code))
            event.preventDefault();
        web.pressedAs.set(event.code, code);
        web.held.add(code);
        web.push(1, code);
    });
    canvas.addEventListener("keyup", function(event) {
        var code = web.pressedAs.has(event.code) ? web.pressedAs.get(event.code) : keyCode(event);
        if (kept.has(code))
            event.preventDefault();
        web.pressedAs.delete(event.code);
        web.held.delete(code);
        web.push(2, code);
    });
    canvas.addEventListener("focus", web.update);
    canvas.addEventListener("blur", web.update);
    window.addEventListener("focus", web.update);
    window.addEventListener("blur", web.update);
    document.addEventListener("visibilitychange", function() {
        web.update();
        if (document.visibilityState === "visible")
            web.push(5);
    });
    return true;
});

EM_JS(void, WebShowCanvas, (bool shown), {
    var web = Module.web;
    web.canvas.style.visibility = shown ? "visible" : "hidden";
    if (shown) {
        web.canvas.focus();
        web.update();
    }
});

// The window is gone: the canvas keeps its last frame and its listeners fall silent.
EM_JS(void, WebCloseCanvas, (), {
    Module.web.closed = true;
    Module.web.events = [];
});

EM_JS(void, WebFocusCanvas, (), {
    Module.web.canvas.focus();
    Module.web.update();
});

// One putImageData per present; the page counts them for its frame rate.
EM_JS(void, WebPutFrame, (const uint32_t *rgba, int width, int height), {
    var web = Module.web;
    // A view of the frame where it lies, not a copy; made anew each time, for memory may have grown.
    var pixels = new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4);
    web.context.putImageData(new ImageData(pixels, width, height), 0, 0);
    web.presents++;
    if (Module.onPresent)
        Module.onPresent(web.presents);
});

// The next queued event's kind (WEB_EVENT_*), its key code written to code; 0 when none waits.
EM_JS(int, WebNextEvent, (char *code, int codeSize), {
    var web = Module.web;
    if (!web || web.events.length === 0)
        return 0;
    var event = web.events.shift();
    stringToUTF8(event[1], code, codeSize);
    return event[0];
});

// Gives control back to the browser until an event is queued or timeoutMs passes.
EM_ASYNC_JS(void, WebWaitEvents, (int timeoutMs), {
    var web = Module.web;
    if (web && web.events.length > 0)
        return;
    await new Promise(function(resolve) {
        // A negative timeoutMs waits for an event alone.
        var timer = timeoutMs < 0 ? null : setTimeout(function() {
            if (web)
                web.wake = null;
            resolve();
        }, timeoutMs);
        if (web)
            web.wake = function() {
                clearTimeout(timer);
                resolve();
            };
    });
});

EM_JS(int, WebScreenSide, (bool wide), {
    return wide ? screen.width : screen.height;
});

bool BackendOpenWindow(const char *titleUtf8, int left, int top, int clientWidth, int clientHeight)
{
    // The canvas sits in the page: there is nowhere to place it.
    (void)left;
    (void)top;
    if (video.open || clientWidth <= 0 || clientHeight <= 0 || clientWidth > BACKEND_MAX_CLIENT_WIDTH ||
        clientHeight > BACKEND_MAX_CLIENT_HEIGHT)
        return false;
    size_t pixels = (size_t)clientWidth * (size_t)clientHeight;
    uint32_t *client = (uint32_t *)calloc(pixels, sizeof(uint32_t));
    uint32_t *rgba = (uint32_t *)calloc(pixels, sizeof(uint32_t));
    if (!client || !rgba || !WebOpenCanvas(titleUtf8, clientWidth, clientHeight)) {
        free(client);
        free(rgba);
        CorePlatformFailed(client && rgba ? "cannot open a window: the page has no canvas \"screen\""
                                          : "cannot open a window: out of memory");
        return false;
    }
    video.open = true;
    video.width = clientWidth;
    video.height = clientHeight;
    video.client = client;
    video.rgba = rgba;
    WebShowCanvas(false);
    return true;
}

EM_JS(void, WebSetTitle, (const char *titleUtf8), {
    document.title = UTF8ToString(titleUtf8);
});

void BackendSetTitle(const char *titleUtf8)
{
    if (video.open)
        WebSetTitle(titleUtf8);
}

void BackendCloseWindow(void)
{
    if (!video.open)
        return;
    WebCloseCanvas();
    free(video.client);
    free(video.rgba);
    video = VideoState{false, 0, 0, nullptr, nullptr};
}

void BackendShowWindow(int showCommand)
{
    if (video.open)
        WebShowCanvas(showCommand != SW_HIDE);
}

bool BackendIsMinimised(void)
{
    return false;
}

void BackendRaiseWindow(void)
{
    if (video.open)
        WebFocusCanvas();
}

uint32_t *BackendClientPixels(int *stride)
{
    if (!video.open)
        return nullptr;
    *stride = video.width;
    return video.client;
}

void BackendPresent(void)
{
    if (!video.open)
        return;
    // 0x00RRGGBB to the canvas's R, G, B, A bytes, opaque: one little-endian word a pixel.
    int count = video.width * video.height;
    uint32_t *out = video.rgba;
    for (int i = 0; i < count; i++) {
        uint32_t pixel = video.client[i];
        out[i] = 0xFF000000u | (pixel & 0x0000FF00u) | (pixel >> 16 & 0xFFu) | (pixel & 0xFFu) << 16;
    }
    WebPutFrame(video.rgba, video.width, video.height);
}

void BackendPumpEvents(void)
{
    char code[KEY_CODE_SIZE];
    for (;;) {
        int kind = WebNextEvent(code, sizeof code);
        switch (kind) {
        case WEB_EVENT_NONE:
            return;
        case WEB_EVENT_KEY_DOWN:
        case WEB_EVENT_KEY_UP:
            if (int virtualKey = VirtualKey(code))
                CoreKeyEvent(virtualKey, kind == WEB_EVENT_KEY_DOWN);
            break;
        case WEB_EVENT_ACTIVATE:
        case WEB_EVENT_DEACTIVATE:
            CoreActivateEvent(kind == WEB_EVENT_ACTIVATE);
            break;
        case WEB_EVENT_EXPOSE:
            CoreExposeEvent();
            break;
        }
    }
}

void BackendWaitEvents(int timeoutMs)
{
    WebWaitEvents(timeoutMs);
}

void BackendWake(void)
{
    // A page runs one program and never meets a second start: nothing else wakes the wait.
}

int BackendSystemMetric(int index)
{
    switch (index) {
    case SM_CXSCREEN:
        return WebScreenSide(true);
    case SM_CYSCREEN:
        return WebScreenSide(false);
    case SM_CYCAPTION:
        return BACKEND_CAPTION_HEIGHT;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
        return BACKEND_DIALOG_FRAME;
    default:
        return 0;
    }
}

void BackendSetScreenSaverAllowed(bool allowed)
{
    // A page cannot hold the screen saver off without asking the user.
    (void)allowed;
}

void BackendSetTextInput(bool enabled)
{
    // The canvas takes no text input: keys always reach the program.
    (void)enabled;
}
