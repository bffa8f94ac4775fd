// Owns the window classes, the window records and sending to their procedures, focus and the input-method
// switch.
#include <string.h>
#include <strings.h>

#include "platform/backend.h"
#include "platform/core/client_area.h"
#include "platform/core/codepage.h"
#include "platform/core/instance.h"
#include "platform/core/text_glyphs.h"
#include "platform/core/window.h"

enum {
    MAX_CLASSES = 8,
    CLASS_NAME_SIZE = 64,
    TITLE_SIZE = 256,
    FIRST_CLASS_ATOM = 0xC000,
};

struct WindowClass {
    bool used;
    char name[CLASS_NAME_SIZE];
    WNDPROC procedure;
    HBRUSH background;
};

struct WindowState {
    WindowClass classes[MAX_CLASSES];
    CoreWindow windows[CORE_MAX_WINDOWS];
    // Class and title of each window, kept for FindWindowA within this process.
    char classNames[CORE_MAX_WINDOWS][CLASS_NAME_SIZE];
    char titles[CORE_MAX_WINDOWS][TITLE_SIZE];
    HWND focus;
    bool imeEnabled;
};

static WindowState state = {{}, {}, {}, {}, nullptr, true};

// A window handle points at its slot here; the records stay in state.windows.
static struct HWND__ handles[CORE_MAX_WINDOWS];

// The slot of a live window's record, 0 .. CORE_MAX_WINDOWS - 1, or -1.
static int WindowSlot(HWND window)
{
    for (int i = 0; i < CORE_MAX_WINDOWS; i++)
        if (window == &handles[i] && state.windows[i].used)
            return i;
    return -1;
}

CoreWindow *CoreWindowRecord(HWND window)
{
    int slot = WindowSlot(window);
    return slot < 0 ? nullptr : &state.windows[slot];
}

static CoreWindow *LocalRecord(HWND window)
{
    CoreWindow *record = CoreWindowRecord(window);
    return record && !record->remote ? record : nullptr;
}

HWND CoreLocalWindow(void)
{
    for (int i = 0; i < CORE_MAX_WINDOWS; i++)
        if (state.windows[i].used && !state.windows[i].remote)
            return &handles[i];
    return nullptr;
}

static int FreeSlot(void)
{
    for (int i = 0; i < CORE_MAX_WINDOWS; i++)
        if (!state.windows[i].used)
            return i;
    return -1;
}

static int FindClass(const char *name)
{
    for (int i = 0; i < MAX_CLASSES; i++)
        if (state.classes[i].used && strcasecmp(state.classes[i].name, name) == 0)
            return i;
    return -1;
}

ATOM WINAPI RegisterClassA(const WNDCLASSA *windowClass)
{
    if (!windowClass || !windowClass->lpfnWndProc || !windowClass->lpszClassName)
        return 0;
    // An integer atom in place of a name is not supported.
    if ((uintptr_t)windowClass->lpszClassName <= 0xFFFF)
        return 0;
    size_t length = strlen(windowClass->lpszClassName);
    if (length == 0 || length >= CLASS_NAME_SIZE || FindClass(windowClass->lpszClassName) >= 0)
        return 0;
    for (int i = 0; i < MAX_CLASSES; i++) {
        WindowClass *entry = &state.classes[i];
        if (entry->used)
            continue;
        entry->used = true;
        memcpy(entry->name, windowClass->lpszClassName, length + 1);
        entry->procedure = windowClass->lpfnWndProc;
        entry->background = windowClass->hbrBackground;
        return (ATOM)(FIRST_CLASS_ATOM + i);
    }
    return 0;
}

// The stock icon and cursor the program loads: one record per resource id, so each id has its own handle.
static const WORD STOCK_ICON_IDS[] = {
    32512,  // IDI_APPLICATION
};
static const WORD STOCK_CURSOR_IDS[] = {
    32512,  // IDC_ARROW
};
static struct HICON__ stockIcons[sizeof STOCK_ICON_IDS / sizeof STOCK_ICON_IDS[0]];
static struct HICON__ stockCursors[sizeof STOCK_CURSOR_IDS / sizeof STOCK_CURSOR_IDS[0]];

static HICON StockHandle(HINSTANCE instance, LPCSTR name, const WORD *ids, struct HICON__ *records, int count)
{
    // Only the system's own resources exist: the program has no resource section.
    if (instance || (uintptr_t)name > 0xFFFF)
        return nullptr;
    for (int i = 0; i < count; i++)
        if (ids[i] == (uintptr_t)name)
            return &records[i];
    return nullptr;
}

HICON WINAPI LoadIconA(HINSTANCE instance, LPCSTR name)
{
    return StockHandle(instance, name, STOCK_ICON_IDS, stockIcons, (int)(sizeof stockIcons / sizeof stockIcons[0]));
}

HCURSOR WINAPI LoadCursorA(HINSTANCE instance, LPCSTR name)
{
    return StockHandle(instance, name, STOCK_CURSOR_IDS, stockCursors,
                       (int)(sizeof stockCursors / sizeof stockCursors[0]));
}

HWND WINAPI CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                            int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param)
{
    (void)exStyle;
    (void)menu;
    (void)instance;
    (void)param;
    // One top-level window: the backend has one window to show.
    if (!className || parent || CoreLocalWindow())
        return nullptr;
    int classIndex = FindClass(className);
    int slot = FreeSlot();
    if (classIndex < 0 || slot < 0)
        return nullptr;
    const char *title = windowName ? windowName : "";
    if (strlen(title) >= TITLE_SIZE)
        return nullptr;

    // A caption brings a dialog frame on every side and the caption bar on top. Worked out in 64 bits:
    // CW_USEDEFAULT is the most negative int, and a test may make the metrics anything.
    int64_t outerToClientX = 0;
    int64_t outerToClientY = 0;
    if ((style & WS_CAPTION) == WS_CAPTION) {
        outerToClientX = 2 * (int64_t)GetSystemMetrics(SM_CXDLGFRAME);
        outerToClientY = 2 * (int64_t)GetSystemMetrics(SM_CYDLGFRAME) + GetSystemMetrics(SM_CYCAPTION);
    }
    if (width - outerToClientX <= 0 || height - outerToClientY <= 0 ||
        width - outerToClientX > BACKEND_MAX_CLIENT_WIDTH || height - outerToClientY > BACKEND_MAX_CLIENT_HEIGHT)
        return nullptr;
    int clientWidth = (int)(width - outerToClientX);
    int clientHeight = (int)(height - outerToClientY);

    char titleUtf8[TITLE_SIZE * 3];
    titleUtf8[0] = '\0';
    Cp932ToUtf8(title, titleUtf8, sizeof titleUtf8);
    if (!BackendOpenWindow(titleUtf8, x, y, clientWidth, clientHeight))
        return nullptr;

    CoreWindow *record = &state.windows[slot];
    *record = CoreWindow{};
    record->used = true;
    record->procedure = state.classes[classIndex].procedure;
    memcpy(state.classNames[slot], state.classes[classIndex].name, CLASS_NAME_SIZE);
    memcpy(state.titles[slot], title, strlen(title) + 1);
    HWND window = &handles[slot];
    CoreOpenClientArea(window, clientWidth, clientHeight, state.classes[classIndex].background);

    // Another start looks for this window from now on.
    InstanceListen(state.classNames[slot], title);

    if (SendMessageA(window, WM_CREATE, 0, 0) == -1) {
        DestroyWindow(window);
        return nullptr;
    }
    if (style & WS_VISIBLE)
        ShowWindow(window, SW_SHOW);
    return window;
}

BOOL WINAPI SetWindowTextA(HWND window, LPCSTR text)
{
    CoreWindow *record = LocalRecord(window);
    const char *title = text ? text : "";
    if (!record || strlen(title) >= TITLE_SIZE)
        return FALSE;
    // Another start still finds the window by the title it was created with: that is what it listens as.
    memcpy(state.titles[WindowSlot(window)], title, strlen(title) + 1);
    char titleUtf8[TITLE_SIZE * 3];
    titleUtf8[0] = '\0';
    Cp932ToUtf8(title, titleUtf8, sizeof titleUtf8);
    BackendSetTitle(titleUtf8);
    return TRUE;
}

BOOL WINAPI DestroyWindow(HWND window)
{
    CoreWindow *record = LocalRecord(window);
    if (!record)
        return FALSE;
    if (!record->destroying) {
        record->destroying = true;
        SendMessageA(window, WM_DESTROY, 0, 0);
        // The procedure may have destroyed the window itself while handling WM_DESTROY.
        if (!record->used)
            return TRUE;
    }
    InstanceStopListening();
    BackendCloseWindow();
    CoreCloseClientArea(window);
    BackendSetScreenSaverAllowed(true);
    record->used = false;
    if (state.focus == window)
        state.focus = nullptr;
    return TRUE;
}

BOOL WINAPI WINNLSEnableIME(HWND window, BOOL enable)
{
    (void)window;
    BOOL previous = state.imeEnabled;
    state.imeEnabled = enable != FALSE;
    BackendSetTextInput(state.imeEnabled);
    return previous;
}

HWND WINAPI SetFocus(HWND window)
{
    HWND previous = state.focus;
    if (!LocalRecord(window))
        return nullptr;
    state.focus = window;
    BackendRaiseWindow();
    return previous;
}

// The listener answers whether the window is minimised from what the main thread last told it.
static void PublishShowState(void)
{
    if (InstanceListening())
        InstanceNoteMinimised(BackendIsMinimised());
}

BOOL WINAPI ShowWindow(HWND window, int showCommand)
{
    CoreWindow *record = CoreWindowRecord(window);
    if (!record)
        return FALSE;
    if (record->remote)
        return showCommand == SW_RESTORE && InstanceAsk(record->socketPath, INSTANCE_RESTORE);
    BOOL wasVisible = record->visible;
    if (!wasVisible && showCommand != SW_HIDE)
        TextLookUpFallbackFace();
    bool wasMinimised = BackendIsMinimised();
    BackendShowWindow(showCommand);
    PublishShowState();
    record->visible = showCommand != SW_HIDE;
    // A window that comes into view (shown, or restored from the taskbar) is painted again.
    if (record->visible && (!wasVisible || (wasMinimised && !BackendIsMinimised())))
        InvalidateRect(window, nullptr, TRUE);
    return wasVisible;
}

HWND WINAPI FindWindowA(LPCSTR className, LPCSTR windowName)
{
    for (int i = 0; i < CORE_MAX_WINDOWS; i++) {
        if (!state.windows[i].used || state.windows[i].remote)
            continue;
        if (className && strcasecmp(state.classNames[i], className) != 0)
            continue;
        if (windowName && strcmp(state.titles[i], windowName) != 0)
            continue;
        return &handles[i];
    }
    // Other processes are asked by the exact pair only.
    if (!className || !windowName)
        return nullptr;
    char socketPath[INSTANCE_SOCKET_PATH_SIZE];
    if (!InstanceFind(className, windowName, socketPath, sizeof socketPath))
        return nullptr;
    // The same remote window found again keeps its handle.
    for (int i = 0; i < CORE_MAX_WINDOWS; i++)
        if (state.windows[i].used && state.windows[i].remote && strcmp(state.windows[i].socketPath, socketPath) == 0)
            return &handles[i];
    int slot = FreeSlot();
    if (slot < 0)
        return nullptr;
    CoreWindow *record = &state.windows[slot];
    *record = CoreWindow{};
    record->used = true;
    record->remote = true;
    memcpy(record->socketPath, socketPath, sizeof socketPath);
    return &handles[slot];
}

BOOL WINAPI IsIconic(HWND window)
{
    CoreWindow *record = CoreWindowRecord(window);
    if (!record)
        return FALSE;
    if (record->remote)
        return InstanceAsk(record->socketPath, INSTANCE_ISICONIC);
    return BackendIsMinimised();
}

BOOL WINAPI SetForegroundWindow(HWND window)
{
    CoreWindow *record = CoreWindowRecord(window);
    if (!record)
        return FALSE;
    if (record->remote)
        return InstanceAsk(record->socketPath, INSTANCE_FOREGROUND);
    BackendRaiseWindow();
    return TRUE;
}

LRESULT WINAPI SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    CoreWindow *record = CoreWindowRecord(window);
    if (!record || record->remote || !record->procedure)
        return 0;
    return record->procedure(window, message, wParam, lParam);
}
