// The browser backend's clock, sleep and message box.
#include <emscripten.h>
#include <stdint.h>

#include "platform/backend.h"

EM_JS(double, WebNow, (), {
    return performance.now();
});

// Sleep(0): control goes back to the browser for one turn of its event loop. A MessageChannel message
// comes back at once; a zero setTimeout would be held to 4 ms and break 60 frames a second.
EM_ASYNC_JS(void, WebYield, (), {
    var yielder = Module.yielder;
    if (!yielder) {
        yielder = Module.yielder = {channel: new MessageChannel(), resolvers: []};
        yielder.channel.port1.onmessage = function() {
            var resolve = yielder.resolvers.shift();
            if (resolve)
                resolve();
        };
    }
    await new Promise(function(resolve) {
        yielder.resolvers.push(resolve);
        yielder.channel.port2.postMessage(0);
    });
});

EM_ASYNC_JS(void, WebSleep, (int milliseconds), {
    await new Promise(function(resolve) { setTimeout(resolve, milliseconds); });
});

// A worker that answers each message at once: waiting for its answer leaves the page idle for about a
// tenth of a millisecond, a finer wait than the browser's timers give. Module.echo stays null where the
// page may not start one, or once it fails.
EM_JS(void, WebStartEcho, (), {
    Module.echo = null;
    var worker;
    try {
        worker = new Worker("data:text/javascript,onmessage = function() { postMessage(0); };");
    } catch (error) {
        return;
    }
    var pending = null;
    var answered = function() {
        var resolve = pending;
        pending = null;
        if (resolve)
            resolve();
    };
    worker.onmessage = answered;
    worker.onerror = function() {
        Module.echo = null;
        answered();
    };
    Module.echo = {
        ask: function() {
            return new Promise(function(resolve) {
                pending = resolve;
                worker.postMessage(0);
            });
        },
    };
});

// The timer takes whole milliseconds and so may end up to one early; then the worker's echoes wait out
// most of the rest, none begun that might end past due, so that the pacer yields only for its own margin.
EM_ASYNC_JS(void, WebSleepUntil, (double due), {
    // An echo takes about 0.1 ms here, more on a loaded machine.
    var ECHO_MS = 0.15;
    var left = due - performance.now();
    if (left > 0)
        await new Promise(function(resolve) { setTimeout(resolve, left); });
    while (Module.echo && performance.now() + ECHO_MS < due)
        await Module.echo.ask();
});

// The text on the console and in an overlay over the game; returns when its button is pressed.
EM_ASYNC_JS(void, WebMessageBox, (const char *textUtf8, const char *captionUtf8, bool isError), {
    var text = UTF8ToString(textUtf8);
    var caption = UTF8ToString(captionUtf8);
    if (isError)
        console.error(caption + ": " + text);
    else
        console.log(caption + ": " + text);
    var box = document.getElementById("message");
    if (!box)
        return;
    box.querySelector(".caption").textContent = caption;
    box.querySelector(".text").textContent = text;
    var button = box.querySelector("button");
    box.hidden = false;
    button.focus();
    await new Promise(function(resolve) {
        button.onclick = function() {
            box.hidden = true;
            resolve();
        };
    });
});

int64_t BackendCounter(void)
{
    // performance.now() in milliseconds, with a fraction, to nanoseconds.
    return (int64_t)(WebNow() * 1000000.0);
}

int64_t BackendCounterFrequency(void)
{
    return 1000000000;
}

void BackendSleep(uint32_t milliseconds)
{
    if (milliseconds == 0)
        WebYield();
    else
        WebSleep((int)(milliseconds > 0x7FFFFFFF ? 0x7FFFFFFF : milliseconds));
}

void BackendSleepUntil(int64_t counter)
{
    // Under Asyncify like Sleep.
    static bool echoStarted;
    if (!echoStarted) {
        WebStartEcho();
        echoStarted = true;
    }
    WebSleepUntil((double)counter / 1000000.0);
}

void BackendMessageBox(const char *textUtf8, const char *captionUtf8, bool isError)
{
    WebMessageBox(textUtf8, captionUtf8, isError);
}
