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

EM_ASYNC_JS(void, WebSleepUntil, (double due), {
    var left = due - performance.now();
    if (left > 0)
        await new Promise(function(resolve) { setTimeout(resolve, left); });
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
    // A timer's promise, under Asyncify like Sleep. The browser's timers drop the fraction of a millisecond,
    // so the wake may come up to 1 ms early; the pacer yields for what is left.
    WebSleepUntil((double)counter / 1000000.0);
}

void BackendMessageBox(const char *textUtf8, const char *captionUtf8, bool isError)
{
    WebMessageBox(textUtf8, captionUtf8, isError);
}

// The page has no command line, so the browser backend has no options: every argument stays unknown.
void BackendOptionsBegin(void)
{
}

BackendOption BackendReadOption(int argc, const char *const *argv, int *index, char *message, size_t messageSize)
{
    (void)argc;
    (void)argv;
    (void)index;
    (void)message;
    (void)messageSize;
    return BACKEND_OPTION_NOT_MINE;
}

bool BackendReadEnvironment(char *message, size_t messageSize)
{
    (void)message;
    (void)messageSize;
    return true;
}
