// Owns each window's paint state (invalid, erase, rectangle): InvalidateRect, BeginPaint, EndPaint, UpdateWindow.
#include "platform/core/message_paint.h"
#include "platform/core/window.h"

// Part of a window's client area waits for WM_PAINT; eraseNeeded asks BeginPaint for WM_ERASEBKGND.
struct PaintState {
    // The window the state is of; any other serial in the slot is a new window, and starts valid.
    uint32_t serial;
    bool invalid;
    bool eraseNeeded;
    RECT invalidRect;
};

static PaintState paintStates[CORE_MAX_WINDOWS];

// The paint state of a local window, or null for a remote one or no window.
static PaintState *StateOf(HWND window, const CoreWindow **record)
{
    *record = CoreWindowRecord(window);
    if (!*record || (*record)->remote)
        return nullptr;
    PaintState *paint = &paintStates[CoreWindowSlot(window)];
    if (paint->serial != (*record)->serial)
        *paint = PaintState{(*record)->serial, false, false, RECT{0, 0, 0, 0}};
    return paint;
}

static void Invalidate(PaintState *paint, const CoreWindow *record, const RECT *rect, BOOL erase)
{
    RECT area = {0, 0, record->clientWidth, record->clientHeight};
    if (rect) {
        area.left = rect->left > 0 ? rect->left : 0;
        area.top = rect->top > 0 ? rect->top : 0;
        area.right = rect->right < record->clientWidth ? rect->right : record->clientWidth;
        area.bottom = rect->bottom < record->clientHeight ? rect->bottom : record->clientHeight;
        if (area.left >= area.right || area.top >= area.bottom)
            return;
    }
    if (!paint->invalid) {
        paint->invalidRect = area;
    } else {
        RECT *sum = &paint->invalidRect;
        sum->left = area.left < sum->left ? area.left : sum->left;
        sum->top = area.top < sum->top ? area.top : sum->top;
        sum->right = area.right > sum->right ? area.right : sum->right;
        sum->bottom = area.bottom > sum->bottom ? area.bottom : sum->bottom;
    }
    paint->invalid = true;
    if (erase)
        paint->eraseNeeded = true;
}

BOOL WINAPI InvalidateRect(HWND window, const RECT *rect, BOOL erase)
{
    // A null window means every window of the program.
    if (!window)
        window = CoreLocalWindow();
    const CoreWindow *record;
    PaintState *paint = StateOf(window, &record);
    if (!paint)
        return FALSE;
    Invalidate(paint, record, rect, erase);
    return TRUE;
}

HDC WINAPI BeginPaint(HWND window, PAINTSTRUCT *paintStruct)
{
    const CoreWindow *record;
    PaintState *paint = StateOf(window, &record);
    if (!paint || !paintStruct)
        return nullptr;
    *paintStruct = PAINTSTRUCT{};
    paintStruct->hdc = GetDC(window);
    paintStruct->rcPaint = paint->invalid ? paint->invalidRect : RECT{0, 0, 0, 0};
    bool erase = paint->invalid && paint->eraseNeeded;
    // Validate first: a paint that fails part-way must not be generated forever.
    paint->invalid = false;
    paint->eraseNeeded = false;
    if (erase)
        paintStruct->fErase = SendMessageA(window, WM_ERASEBKGND, (WPARAM)paintStruct->hdc, 0) == 0;
    return paintStruct->hdc;
}

BOOL WINAPI EndPaint(HWND window, const PAINTSTRUCT *paintStruct)
{
    if (!paintStruct)
        return FALSE;
    // The DC goes back even when the procedure destroyed its window while painting: kept, it would stay
    // taken for the rest of the process.
    if (paintStruct->hdc)
        ReleaseDC(window, paintStruct->hdc);
    return CoreWindowRecord(window) != nullptr;
}

BOOL WINAPI UpdateWindow(HWND window)
{
    const CoreWindow *record;
    PaintState *paint = StateOf(window, &record);
    if (!paint)
        return FALSE;
    if (paint->invalid)
        SendMessageA(window, WM_PAINT, 0, 0);
    return TRUE;
}

bool CorePaintWaiting(HWND window)
{
    const CoreWindow *record;
    PaintState *paint = StateOf(window, &record);
    return paint && paint->invalid;
}
