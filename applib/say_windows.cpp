// Problems and the help on Windows, in message boxes: a GUI program's standard streams lead nowhere. A
// problem met while the game plays is a notice over the window instead, which stops nothing.
#include <stdio.h>

#include "applib/names.h"
#include "applib/say.h"
#include "platform/win32.h"

enum {
    // How long a notice shows, in milliseconds, and its height in lines of the system's font.
    NOTICE_SHOWN_MS = 10000,
    NOTICE_LINES = 3,
};

// The notice shown now, or null, and the timer that ends it: one at a time, the latest text in it.
static HWND notice;
static UINT_PTR noticeTimer;

void SayProblem(const char *text)
{
    // No owner: the main window may be gone already (the recorder's last write comes after it).
    MessageBoxA(nullptr, text, ERROR_CAPTION, MB_ICONERROR);
}

// The timer's routine: the notice has been read, or will not be.
static void CALLBACK EndNotice(HWND window, UINT message, UINT_PTR timer, DWORD time)
{
    (void)window;
    (void)message;
    (void)time;
    (void)timer;
    KillTimer(nullptr, noticeTimer);
    if (notice)
        DestroyWindow(notice);
    notice = nullptr;
}

void SayNotice(HWND window, const char *text)
{
    if (!window || !IsWindow(window)) {
        SayProblem(text);
        return;
    }
    if (notice) {
        KillTimer(nullptr, noticeTimer);
        DestroyWindow(notice);
    }
    // Along the bottom of the client area, in a borderless static control of its own: a top-level window
    // that is never activated, so the keys go on reaching the game. Its text is the notice, wrapped.
    RECT client;
    GetClientRect(window, &client);
    POINT corner = {0, 0};
    ClientToScreen(window, &corner);
    TEXTMETRICA font;
    HDC screen = GetDC(nullptr);
    int lineHeight = screen && GetTextMetricsA(screen, &font) ? font.tmHeight : 16;
    if (screen)
        ReleaseDC(nullptr, screen);
    int height = NOTICE_LINES * lineHeight + 8;
    notice = CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE, "STATIC", text,
                             WS_POPUP | WS_BORDER | SS_CENTER, corner.x, corner.y + client.bottom - height, client.right,
                             height, window, nullptr, GetModuleHandleA(nullptr), nullptr);
    if (!notice)
        return;
    ShowWindow(notice, SW_SHOWNOACTIVATE);
    noticeTimer = SetTimer(nullptr, 0, NOTICE_SHOWN_MS, EndNotice);
}

void SayProblems(const char *subject, const char *lines)
{
    static char text[4096];
    snprintf(text, sizeof text, "%s\n%s", subject, lines);
    MessageBoxA(nullptr, text, ERROR_CAPTION, MB_ICONERROR);
}

bool SayHelp(const char *text)
{
    MessageBoxA(nullptr, text, ERROR_CAPTION, MB_ICONINFORMATION);
    return true;
}
