// The browser backend's window: the page's canvas sized to the browser window (whole multiples of device
// pixels, sharply scaled in fullscreen), keyboard, gamepad and focus events, presentation, metrics.
#include <emscripten.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "platform/backend.h"
#include "platform/core/events.h"
#include "platform/core/failure.h"
#include "platform/core/pads.h"
#include "platform/key_list.h"
#include "platform/web/touch_controls.h"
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
    // What WebReadPads gives of one pad: whether it is there, then XINPUT_GAMEPAD's fields in their order.
    PAD_FIELDS = 8,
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

// The virtual key of a KeyboardEvent.code, by the key list; numLockOff says the key reads as it does with
// NumLock off.
static int VirtualKey(const char *code, bool numLockOff)
{
    for (const KeyEntry &key : KEY_LIST)
        if (strcmp(key.browserCode, code) == 0)
            return numLockOff && key.numLockOffKey ? key.numLockOffKey : key.virtualKey;
    return 0;
}

// A key of the key list by its browser code, for the page's controls panel: Module.keyNames[code] is the
// name a controls text gives it.
EM_JS(void, WebNameKey, (const char *code, const char *name), {
    (Module.keyNames = Module.keyNames || {})[UTF8ToString(code)] = UTF8ToString(name);
});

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
        // Unknown until the first look, which tells the program either way: the game waits for the focus.
        active: null,
        presents: 0,
        width: width,
        height: height,
        // The frame is drawn on the canvas enlarged this many times (fullscreen's sharp scaling), from
        // the frame as it came, kept on a canvas of its own.
        enlarge: 1,
        frame: document.createElement("canvas"),
    };
    canvas.width = width;
    canvas.height = height;
    web.frame.width = width;
    web.frame.height = height;
    // A canvas whose pixels the browser dropped (its context lost, then restored) takes the whole frame at
    // the next present: only changed rows go to it otherwise.
    var restored = function() { web.wholeFrameDue = true; };
    canvas.addEventListener("contextrestored", restored);
    web.frame.addEventListener("contextrestored", restored);
    var box = canvas.parentElement;
    // The notches' and rounded corners' safe areas, in CSS px, as the browser reports them to CSS.
    var safeProbe = document.createElement("div");
    safeProbe.style.cssText = "position: fixed; visibility: hidden; pointer-events: none; padding: " +
        "env(safe-area-inset-top) env(safe-area-inset-right) env(safe-area-inset-bottom) env(safe-area-inset-left)";
    document.body.appendChild(safeProbe);
    var safeArea = function() {
        var style = getComputedStyle(safeProbe);
        return {left: parseFloat(style.paddingLeft) || 0, right: parseFloat(style.paddingRight) || 0,
                top: parseFloat(style.paddingTop) || 0, bottom: parseFloat(style.paddingBottom) || 0};
    };
    // The canvas on its box (the browser window, or the screen in fullscreen): a whole multiple of the
    // device's pixels, crisp, the largest that fits. In fullscreen, and with the touch controls, it fills its
    // room instead: the largest picture of the frame's shape, enlarged on the canvas by the next whole
    // factor above and filtered down to it by the browser. The touch controls take room of their own: below
    // the picture when the window is taller than wide, else beside it, in the margins the picture leaves.
    web.layout = function() {
        var ratio = window.devicePixelRatio || 1;
        var fullscreen = document.fullscreenElement === box;
        var bar = document.getElementById("bar");
        var safe = safeArea();
        var touch = web.touch && web.touch.shown ? web.touch : null;
        var reserved = !fullscreen && bar ? bar.getBoundingClientRect().height : safe.bottom;
        // The room, in device pixels.
        var roomLeft = Math.ceil(safe.left * ratio), roomTop = Math.ceil(safe.top * ratio);
        var roomWidth = Math.floor((window.innerWidth - safe.right) * ratio) - roomLeft;
        var roomHeight = Math.floor((window.innerHeight - reserved) * ratio) - roomTop;
        var upright = !!touch && roomHeight > roomWidth;
        var across = roomWidth - (touch && !upright ? Math.ceil(2 * touch.side * ratio) : 0);
        var down = roomHeight - (upright ? Math.ceil(touch.depth * ratio) : 0);
        var pictureWidth = width, pictureHeight = height, enlarge = 1;
        var factor = Math.max(1, Math.floor(Math.min(across / width, down / height)));
        pictureWidth = width * factor;
        pictureHeight = height * factor;
        if (fullscreen || touch) {
            // The whole height where the shape allows, else the whole width.
            var fitWidth = Math.floor(down * width / height), fitHeight = down;
            if (fitWidth > across) {
                fitWidth = across;
                fitHeight = Math.floor(across * height / width);
            }
            if (fitHeight > pictureHeight && fitWidth > pictureWidth) {
                pictureWidth = fitWidth;
                pictureHeight = fitHeight;
                enlarge = Math.ceil(fitHeight / height);
            }
        }
        if (enlarge !== web.enlarge || canvas.width !== width * enlarge) {
            // At 1:1 the frame lives on the canvas alone: kept aside before the resize clears it.
            if (web.enlarge === 1)
                web.frame.getContext("2d").drawImage(canvas, 0, 0);
            web.enlarge = enlarge;
            canvas.width = width * enlarge;
            canvas.height = height * enlarge;
            web.redraw();
        }
        canvas.style.imageRendering = enlarge > 1 ? "auto" : "pixelated";
        canvas.style.width = pictureWidth / ratio + "px";
        canvas.style.height = pictureHeight / ratio + "px";
        // On whole device pixels, so that every frame pixel covers whole ones: near the centre, where a
        // whole CSS pixel meets a device pixel exactly (the browser snaps fractions its own way).
        var place = function(origin, space, size) {
            var start = origin + Math.max(0, Math.floor((space - size) / 2));
            for (var tries = 0; tries < 64 && start > origin; tries++, start--)
                if (Math.abs(start / ratio - Math.round(start / ratio)) < 1e-6)
                    break;
            return start / ratio;
        };
        var picture = {left: place(roomLeft, roomWidth, pictureWidth),
                       top: upright ? roomTop / ratio : place(roomTop, roomHeight, pictureHeight),
                       width: pictureWidth / ratio, height: pictureHeight / ratio};
        canvas.style.left = picture.left + "px";
        canvas.style.top = picture.top + "px";
        if (touch)
            touch.place({left: roomLeft / ratio, top: roomTop / ratio, width: roomWidth / ratio,
                         height: roomHeight / ratio}, picture, upright);
        if (Module.onLayout)
            Module.onLayout();
    };
    // The last frame drawn again, after a change of the canvas's size cleared it.
    web.redraw = function() {
        var context = web.context;
        if (web.enlarge === 1) {
            context.drawImage(web.frame, 0, 0);
            return;
        }
        context.imageSmoothingEnabled = false;
        context.drawImage(web.frame, 0, 0, width * web.enlarge, height * web.enlarge);
    };
    // On a phone (the touch controls shown) fullscreen turns to landscape where the browser lets a page
    // lock the screen's orientation; that turn is the page's own and pauses nothing.
    web.toggleFullscreen = function() {
        if (document.fullscreenElement) {
            document.exitFullscreen().catch(function() {});
        } else if (box.requestFullscreen) {
            box.requestFullscreen().then(function() {
                if (!web.touch || !web.touch.shown || !screen.orientation || !screen.orientation.lock)
                    return;
                web.ownTurn = true;
                return screen.orientation.lock("landscape").catch(function() {}).then(function() {
                    setTimeout(function() { web.ownTurn = false; }, 500);
                });
            }).catch(function() {});
        }
        canvas.focus();
    };
    window.addEventListener("resize", web.layout);
    // The bar's height changes with what it says (a line more for a refused replay) and the controls shown.
    var bar = document.getElementById("bar");
    if (bar && window.ResizeObserver)
        new ResizeObserver(function() { web.layout(); }).observe(bar);
    // A device turned in the hand pauses the game, as the player may not be ready for the new layout: a tap
    // on the game plays on.
    var turned = function() {
        if (!web.ownTurn && document.activeElement === canvas)
            canvas.blur();
        web.layout();
    };
    if (screen.orientation && screen.orientation.addEventListener)
        screen.orientation.addEventListener("change", turned);
    else
        window.addEventListener("orientationchange", turned);
    document.addEventListener("fullscreenchange", function() {
        web.layout();
        canvas.focus();
    });
    var button = document.getElementById("fullscreen");
    if (button)
        button.addEventListener("click", web.toggleFullscreen);
    // The pads are polled only while one is connected: getGamepads costs time each frame otherwise.
    web.padsConnected = 0;
    window.addEventListener("gamepadconnected", function() {
        web.padsConnected++;
    });
    window.addEventListener("gamepaddisconnected", function() {
        web.padsConnected = Math.max(0, web.padsConnected - 1);
    });
    // The first four standard pads as XInput's controllers: for each, whether it is there, the buttons as
    // XInput's bits, the triggers 0 to 255, the sticks with y turned upwards.
    var BUTTON_BITS = [[12, 0x0001], [13, 0x0002], [14, 0x0004], [15, 0x0008], [9, 0x0010], [8, 0x0020],
                       [10, 0x0040], [11, 0x0080], [4, 0x0100], [5, 0x0200], [0, 0x1000], [1, 0x2000],
                       [2, 0x4000], [3, 0x8000]];
    // fields comes zeroed: a place left as it is holds no pad.
    web.readPads = function(fields) {
        if (web.closed || web.padsConnected === 0 || !navigator.getGamepads)
            return;
        var pads = navigator.getGamepads();
        // Away from the centre, so that a quarter of the travel is XInput's quarter exactly and anything past
        // it is past it.
        var stick = function(value) {
            var scaled = (value || 0) * 32768;
            return Math.max(-32768, Math.min(32767, scaled < 0 ? Math.floor(scaled) : Math.ceil(scaled)));
        };
        var trigger = function(button) {
            return button ? Math.max(0, Math.min(255, Math.round(button.value * 255))) : 0;
        };
        for (var i = 0; i < 4 && i < pads.length; i++) {
            var pad = pads[i];
            if (!pad || !pad.connected || pad.mapping !== "standard")
                continue;
            var buttons = 0;
            BUTTON_BITS.forEach(function(entry) {
                var button = pad.buttons[entry[0]];
                if (button && (button.pressed || button.value > 0.5))
                    buttons |= entry[1];
            });
            // A pad in use puts the touch controls away: a button, a trigger or a stick past a quarter.
            var used = function(value) { return Math.abs(value || 0) > 0.25; };
            if (web.touch && (buttons || used(pad.buttons[6] && pad.buttons[6].value) ||
                              used(pad.buttons[7] && pad.buttons[7].value) || pad.axes.some(used)))
                web.touch.show(false);
            var at = (fields >> 2) + i * 8;
            HEAP32[at] = 1;
            HEAP32[at + 1] = buttons;
            HEAP32[at + 2] = trigger(pad.buttons[6]);
            HEAP32[at + 3] = trigger(pad.buttons[7]);
            HEAP32[at + 4] = stick(pad.axes[0]);
            HEAP32[at + 5] = stick(-(pad.axes[1] || 0));
            HEAP32[at + 6] = stick(pad.axes[2]);
            HEAP32[at + 7] = stick(-(pad.axes[3] || 0));
        }
    };
    web.layout();
    document.title = UTF8ToString(titleUtf8);
    web.push = function(kind, code, numLockOff) {
        if (web.closed)
            return;
        web.events.push([kind, code || "", !!numLockOff]);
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
            web.pressedAs.forEach(function(numLockOff, code) { web.push(2, code, numLockOff); });
            web.pressedAs.clear();
            if (web.touch)
                web.touch.releaseAll();
        }
        web.push(active ? 3 : 4);
        if (Module.onActivation)
            Module.onActivation(active);
    };
    // Keys that would scroll the page or move the focus away from the game.
    var kept = new Set(["ArrowLeft", "ArrowRight", "ArrowUp", "ArrowDown", "Space"]);
    // With NumLock off the keypad's digits and point are the arrows and the keys above them, as on
    // Windows: its key says so, a name ("ArrowLeft", "Home", "Clear") where NumLock on types a character.
    var numLockOff = function(event) {
        return /^Numpad([0-9]|Decimal)$/.test(event.code) && event.key.length > 1;
    };
    // Each physical key held, and whether its press read as NumLock off: its release lets go of that, even
    // when NumLock changed in between and the same key now reads as something else.
    web.pressedAs = new Map();
    canvas.addEventListener("keydown", function(event) {
        // A key in use puts the touch controls away.
        if (web.touch)
            web.touch.show(false);
        // F switches fullscreen, as F11 does on the desktop; the game never sees it.
        if (event.code === "KeyF" && !event.ctrlKey && !event.altKey && !event.metaKey) {
            event.preventDefault();
            if (!event.repeat)
                web.toggleFullscreen();
            return;
        }
        var pressed = web.pressedAs.has(event.code) ? web.pressedAs.get(event.code) : numLockOff(event);
        if (kept.has(event.code) || pressed)
            event.preventDefault();
        web.pressedAs.set(event.code, pressed);
        web.push(1, event.code, pressed);
    });
    canvas.addEventListener("keyup", function(event) {
        if (event.code === "KeyF")
            return;
        var pressed = web.pressedAs.has(event.code) ? web.pressedAs.get(event.code) : numLockOff(event);
        if (kept.has(event.code) || pressed)
            event.preventDefault();
        web.pressedAs.delete(event.code);
        web.push(2, event.code, pressed);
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

// Shown, the canvas waits for the player's click: the game starts paused until it has the focus.
EM_JS(void, WebShowCanvas, (bool shown), {
    var web = Module.web;
    web.canvas.style.visibility = shown ? "visible" : "hidden";
    if (shown)
        web.update();
});

// The window is gone: the canvas keeps its last frame and its listeners fall silent.
EM_JS(void, WebCloseCanvas, (), {
    Module.web.closed = true;
    Module.web.events = [];
});

// A page takes the focus only when the player gives it: asked for it, the canvas tells where it stands.
EM_JS(void, WebFocusCanvas, (), {
    Module.web.update();
});

// One putImageData per present of the rows from firstRow, rowCount of them, that changed since the last;
// none when nothing did; the whole frame after the canvas lost its pixels. The page counts the presents
// for its frame rate.
EM_JS(void, WebPutFrame, (const uint32_t *rgba, int width, int height, int firstRow, int rowCount), {
    var web = Module.web;
    // A view of the frame where it lies, not a copy; made anew only when the frame moves, changes size or
    // memory grows (which replaces the buffer).
    var image = web.image;
    if (!image || web.imageBuffer !== HEAPU8.buffer || web.imageAt !== rgba || image.width !== width ||
        image.height !== height) {
        image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4), width, height);
        web.image = image;
        web.imageBuffer = HEAPU8.buffer;
        web.imageAt = rgba;
    }
    if (web.wholeFrameDue) {
        web.wholeFrameDue = false;
        firstRow = 0;
        rowCount = height;
    }
    if (rowCount > 0) {
        if (web.enlarge === 1) {
            web.context.putImageData(image, 0, 0, 0, firstRow, width, rowCount);
        } else {
            web.frame.getContext("2d").putImageData(image, 0, 0, 0, firstRow, width, rowCount);
            web.redraw();
        }
    }
    web.presents++;
    if (Module.onPresent)
        Module.onPresent(web.presents);
});

// The next queued event's kind (WEB_EVENT_*), its key code written to code and whether the key read as
// NumLock off to *numLockOff; 0 when none waits.
EM_JS(int, WebNextEvent, (char *code, int codeSize, bool *numLockOff), {
    var web = Module.web;
    if (!web || web.events.length === 0)
        return 0;
    var event = web.events.shift();
    stringToUTF8(event[1], code, codeSize);
    HEAPU8[numLockOff] = event[2] ? 1 : 0;
    return event[0];
});

// Gives control back to the browser until an event is queued or timeoutMs passes. The page hears of a wait
// for an event alone: no frame runs until one comes.
EM_ASYNC_JS(void, WebWaitEvents, (int timeoutMs), {
    var web = Module.web;
    if (web && web.events.length > 0)
        return;
    if (timeoutMs < 0 && Module.onHeld)
        Module.onHeld();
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

// XUSER_MAX_COUNT pads of PAD_FIELDS ints each into fields, which come zeroed: no pad there.
EM_JS(void, WebReadPads, (int *fields), {
    if (Module.web)
        Module.web.readPads(fields);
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
    for (const KeyEntry &key : KEY_LIST)
        if (key.name)
            WebNameKey(key.browserCode, key.name);
    video.open = true;
    video.width = clientWidth;
    video.height = clientHeight;
    video.client = client;
    video.rgba = rgba;
    WebOpenTouchControls();
    WebShowCanvas(false);
    return true;
}

// The page may show the caption in its bar too: a watched replay's tells where the watch is.
EM_JS(void, WebSetTitle, (const char *titleUtf8), {
    var title = UTF8ToString(titleUtf8);
    document.title = title;
    if (Module.onTitle)
        Module.onTitle(title);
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

static uint32_t CanvasPixel(uint32_t pixel)
{
    return 0xFF000000u | (pixel & 0x0000FF00u) | (pixel >> 16 & 0xFFu) | (pixel & 0xFFu) << 16;
}

// One row of 0x00RRGGBB to the canvas's R, G, B, A bytes, opaque: one little-endian word a pixel. False,
// and nothing written, when out holds the row already: most rows stay as they were.
static bool ConvertRow(const uint32_t *__restrict in, uint32_t *__restrict out, int width)
{
    uint32_t changed = 0;
    for (int x = 0; x < width; x++)
        changed |= CanvasPixel(in[x]) ^ out[x];
    if (!changed)
        return false;
    for (int x = 0; x < width; x++)
        out[x] = CanvasPixel(in[x]);
    return true;
}

void BackendPresent(void)
{
    if (!video.open)
        return;
    // Only the rows that differ from the last frame go to the canvas: most of the playfield stays as it
    // was. The first frame differs everywhere, as rgba starts transparent.
    int width = video.width, height = video.height;
    int firstRow = height, lastRow = -1;
    for (int y = 0; y < height; y++)
        if (ConvertRow(video.client + (size_t)y * (size_t)width, video.rgba + (size_t)y * (size_t)width, width)) {
            firstRow = y < firstRow ? y : firstRow;
            lastRow = y;
        }
    WebPutFrame(video.rgba, width, height, firstRow, lastRow - firstRow + 1);
}

static void ReportPads(void)
{
    int fields[XUSER_MAX_COUNT * PAD_FIELDS] = {};
    WebReadPads(fields);
    for (int i = 0; i < XUSER_MAX_COUNT; i++) {
        const int *pad = fields + i * PAD_FIELDS;
        XINPUT_GAMEPAD gamepad = {(WORD)pad[1], (BYTE)pad[2], (BYTE)pad[3], (SHORT)pad[4], (SHORT)pad[5],
                                  (SHORT)pad[6], (SHORT)pad[7]};
        CorePadEvent(i, pad[0] ? &gamepad : nullptr);
    }
}

void BackendPumpEvents(void)
{
    char code[KEY_CODE_SIZE];
    bool numLockOff = false;
    for (;;) {
        int kind = WebNextEvent(code, sizeof code, &numLockOff);
        switch (kind) {
        case WEB_EVENT_NONE:
            ReportPads();
            return;
        case WEB_EVENT_KEY_DOWN:
        case WEB_EVENT_KEY_UP:
            if (int virtualKey = VirtualKey(code, numLockOff))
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

void BackendScreenSize(int *width, int *height)
{
    *width = WebScreenSide(true);
    *height = WebScreenSide(false);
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
