// The browser backend's message box.
#include <emscripten.h>
#include <stdint.h>

#include "platform/backend.h"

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

void BackendMessageBox(const char *textUtf8, const char *captionUtf8, bool isError)
{
    WebMessageBox(textUtf8, captionUtf8, isError);
}
