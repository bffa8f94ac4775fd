// MessageBoxA: the text on standard error and in the backend's box; no state but its conversion buffers.
#include "platform/backend.h"
#include "platform/core/codepage.h"
#include "platform/core/end_signals.h"
#include "platform/core/instance.h"
#include "platform/core/messagebox.h"
#include "platform/core/notice.h"
#include "platform/win32.h"

enum {
    MESSAGE_TEXT_SIZE = 2048,
    MB_ICONMASK = 0x000000F0,
};

void CoreShowMessageBox(const char *textUtf8, const char *captionUtf8, bool isError)
{
    if (isError) {
        InstanceStopListening();
        InstanceLetGoOfStartLock();
    }
    CoreEndingSignalsEndAtOnce(true);
    BackendMessageBox(textUtf8, captionUtf8, isError);
    CoreEndingSignalsEndAtOnce(false);
}

int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type)
{
    (void)owner;
    // Code page 932 grows to at most three UTF-8 bytes per character.
    static char textUtf8[MESSAGE_TEXT_SIZE * 3];
    static char captionUtf8[MESSAGE_TEXT_SIZE];
    textUtf8[0] = '\0';
    captionUtf8[0] = '\0';
    Cp932ToUtf8(text ? text : "", textUtf8, sizeof textUtf8);
    Cp932ToUtf8(caption ? caption : "Error", captionUtf8, sizeof captionUtf8);
    // On the terminal under the program's name, as every other message; the caption titles the box.
    CoreNotice("%s", textUtf8);
    CoreShowMessageBox(textUtf8, captionUtf8, (type & MB_ICONMASK) == MB_ICONERROR);
    return IDOK;
}
