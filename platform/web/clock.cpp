// The browser's clock: performance.now() in nanoseconds, sleeps that hand the tab back to the browser.
#include <emscripten.h>
#include <stdint.h>

#include "platform/clock.h"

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

int64_t ClockCounter(void)
{
    // performance.now() in milliseconds, with a fraction, to nanoseconds.
    return (int64_t)(WebNow() * 1000000.0);
}

int64_t ClockFrequency(void)
{
    return 1000000000;
}

void ClockSleep(uint32_t milliseconds)
{
    if (milliseconds == 0)
        WebYield();
    else
        WebSleep((int)(milliseconds > 0x7FFFFFFF ? 0x7FFFFFFF : milliseconds));
}

void ClockSleepUntil(int64_t counter)
{
    // Under Asyncify like Sleep.
    static bool echoStarted;
    if (!echoStarted) {
        WebStartEcho();
        echoStarted = true;
    }
    WebSleepUntil((double)counter / 1000000.0);
}
