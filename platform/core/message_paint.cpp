// Owns each window's paint state (invalid, erase, rectangle): InvalidateRect, BeginPaint, EndPaint, UpdateWindow.
#include "platform/core/message_paint.h"
#include "platform/core/window.h"

static void Invalidate(CoreWindow *record, const RECT *rect, BOOL erase)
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
    if (!record->invalid) {
        record->invalidRect = area;
    } else {
        RECT *sum = &record->invalidRect;
        sum->left = area.left < sum->left ? area.left : sum->left;
        sum->top = area.top < sum->top ? area.top : sum->top;
        sum->right = area.right > sum->right ? area.right : sum->right;
        sum->bottom = area.bottom > sum->bottom ? area.bottom : sum->bottom;
    }
    record->invalid = true;
    if (erase)
        record->eraseNeeded = true;
}

BOOL WINAPI InvalidateRect(HWND window, const RECT *rect, BOOL erase)
{
    // A null window means every window of the program.
    if (!window)
        window = CoreLocalWindow();
    CoreWindow *record = CoreWindowRecord(window);
    if (!record || record->remote)
        return FALSE;
    Invalidate(record, rect, erase);
    return TRUE;
}

HDC WINAPI BeginPaint(HWND window, PAINTSTRUCT *paint)
{
    CoreWindow *record = CoreWindowRecord(window);
    if (!record || record->remote || !paint)
        return nullptr;
    *paint = PAINTSTRUCT{};
    paint->hdc = GetDC(window);
    paint->rcPaint = record->invalid ? record->invalidRect : RECT{0, 0, 0, 0};
    bool erase = record->invalid && record->eraseNeeded;
    // Validate first: a paint that fails part-way must not be generated forever.
    record->invalid = false;
    record->eraseNeeded = false;
    if (erase)
        paint->fErase = SendMessageA(window, WM_ERASEBKGND, (WPARAM)paint->hdc, 0) == 0;
    return paint->hdc;
}

BOOL WINAPI EndPaint(HWND window, const PAINTSTRUCT *paint)
{
    if (!paint)
        return FALSE;
    // The DC goes back even when the procedure destroyed its window while painting: kept, it would stay
    // taken for the rest of the process.
    if (paint->hdc)
        ReleaseDC(window, paint->hdc);
    return CoreWindowRecord(window) != nullptr;
}

BOOL WINAPI UpdateWindow(HWND window)
{
    CoreWindow *record = CoreWindowRecord(window);
    if (!record || record->remote)
        return FALSE;
    if (record->invalid)
        SendMessageA(window, WM_PAINT, 0, 0);
    return TRUE;
}

bool CorePaintWaiting(HWND window)
{
    CoreWindow *record = CoreWindowRecord(window);
    return record && !record->remote && record->invalid;
}
