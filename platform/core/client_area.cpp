// Owns the local window's client area: its size, pixels and background, the region that waits for WM_PAINT,
// and the present. Sends no message: the paint messages are message_paint.cpp's.
#include "platform/backend.h"
#include "platform/core/client_area.h"

struct ClientArea {
    // The window whose area this is; null while there is none.
    HWND window;
    int width;
    int height;
    // The class brush's colour, when it paints one.
    bool erasable;
    uint32_t background;
    // Part of the area waits for WM_PAINT, within invalidRect; eraseNeeded asks BeginPaint for WM_ERASEBKGND.
    bool invalid;
    bool eraseNeeded;
    RECT invalidRect;
};

static ClientArea area;

// The class brush as a pixel value; false for a brush that paints nothing.
static bool BrushColour(HBRUSH brush, uint32_t *colour)
{
    if (!brush || brush == (HBRUSH)GetStockObject(NULL_BRUSH))
        return false;
    if (brush == (HBRUSH)GetStockObject(WHITE_BRUSH)) {
        *colour = 0xFFFFFF;
        return true;
    }
    if (brush == (HBRUSH)GetStockObject(BLACK_BRUSH)) {
        *colour = 0x000000;
        return true;
    }
    return false;
}

static void FillPixels(HWND window, uint32_t colour)
{
    int width = 0, height = 0, stride = 0;
    uint32_t *pixels = CoreClientPixels(window, &width, &height, &stride);
    if (!pixels)
        return;
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++)
            pixels[(ptrdiff_t)y * stride + x] = colour;
}

void CoreOpenClientArea(HWND window, int width, int height, HBRUSH background)
{
    area = ClientArea{};
    area.window = window;
    area.width = width;
    area.height = height;
    area.erasable = BrushColour(background, &area.background);
    FillPixels(window, area.erasable ? area.background : 0xFFFFFF);
    // A new window waits for its first paint, with the background erased.
    InvalidateRect(window, nullptr, TRUE);
}

void CoreCloseClientArea(HWND window)
{
    if (CoreHasClientArea(window))
        area = ClientArea{};
}

bool CoreHasClientArea(HWND window)
{
    return window && window == area.window;
}

uint32_t *CoreClientPixels(HWND window, int *width, int *height, int *stride)
{
    if (!CoreHasClientArea(window))
        return nullptr;
    int rowStride = 0;
    uint32_t *pixels = BackendClientPixels(&rowStride);
    if (!pixels || rowStride < area.width)
        return nullptr;
    if (width)
        *width = area.width;
    if (height)
        *height = area.height;
    if (stride)
        *stride = rowStride;
    return pixels;
}

void CoreClientPixelsChanged(HWND window)
{
    if (CoreHasClientArea(window))
        BackendPresent();
}

bool CoreEraseClientArea(HWND window)
{
    if (!CoreHasClientArea(window) || !area.erasable)
        return false;
    FillPixels(window, area.background);
    CoreClientPixelsChanged(window);
    return true;
}

BOOL WINAPI InvalidateRect(HWND window, const RECT *rect, BOOL erase)
{
    // A null window means every window of the program.
    if (!window)
        window = area.window;
    if (!CoreHasClientArea(window))
        return FALSE;
    RECT part = {0, 0, area.width, area.height};
    if (rect) {
        part.left = rect->left > 0 ? rect->left : 0;
        part.top = rect->top > 0 ? rect->top : 0;
        part.right = rect->right < area.width ? rect->right : area.width;
        part.bottom = rect->bottom < area.height ? rect->bottom : area.height;
        if (part.left >= part.right || part.top >= part.bottom)
            return TRUE;
    }
    if (!area.invalid) {
        area.invalidRect = part;
    } else {
        RECT *sum = &area.invalidRect;
        sum->left = part.left < sum->left ? part.left : sum->left;
        sum->top = part.top < sum->top ? part.top : sum->top;
        sum->right = part.right > sum->right ? part.right : sum->right;
        sum->bottom = part.bottom > sum->bottom ? part.bottom : sum->bottom;
    }
    area.invalid = true;
    if (erase)
        area.eraseNeeded = true;
    return TRUE;
}

bool CoreValidateClientArea(HWND window, RECT *invalid)
{
    if (!CoreHasClientArea(window))
        return false;
    *invalid = area.invalid ? area.invalidRect : RECT{0, 0, 0, 0};
    bool erase = area.invalid && area.eraseNeeded;
    area.invalid = false;
    area.eraseNeeded = false;
    return erase;
}

bool CorePaintWaiting(HWND window)
{
    return CoreHasClientArea(window) && area.invalid;
}

// The client area never changes here: the backends enlarge it, in fullscreen too.
BOOL WINAPI GetClientRect(HWND window, RECT *rect)
{
    if (!CoreHasClientArea(window) || !rect)
        return FALSE;
    *rect = RECT{0, 0, area.width, area.height};
    return TRUE;
}
