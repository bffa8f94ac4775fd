// The paint messages over the client area (client_area.cpp): BeginPaint, EndPaint, UpdateWindow; no state.
#include "platform/core/client_area.h"
#include "platform/core/window.h"

HDC WINAPI BeginPaint(HWND window, PAINTSTRUCT *paintStruct)
{
    if (!CoreHasClientArea(window) || !paintStruct)
        return nullptr;
    *paintStruct = PAINTSTRUCT{};
    paintStruct->hdc = GetDC(window);
    // Validate first: a paint that fails part-way must not be generated forever.
    bool erase = CoreValidateClientArea(window, &paintStruct->rcPaint);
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
    if (!CoreHasClientArea(window))
        return FALSE;
    if (CorePaintWaiting(window))
        SendMessageA(window, WM_PAINT, 0, 0);
    return TRUE;
}
