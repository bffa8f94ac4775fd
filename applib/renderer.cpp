// The renderer's state: its two surfaces, their creation, and the copy of the back buffer to the window,
// enlarged by the window's factor on a scaled display.
#include "applib/renderer.h"
#include "applib/window.h"

Surface backBuffer;
Surface textStrip;
int32_t screenWidth;
int32_t screenHeight;
int32_t presentReady;
HWND mainWindow;

bool InitRenderer(HWND window)
{
    screenWidth = 640;
    screenHeight = 480;
    presentReady = 1;
    mainWindow = window;
    bool backBufferMade = CreateSurface(backBuffer, window, 640, 480);
    bool textStripMade = CreateSurface(textStrip, window, 640, 16);
    // Text then changes only its glyph pixels.
    SetBkMode(backBuffer.dc, TRANSPARENT);
    SetBkMode(textStrip.dc, TRANSPARENT);
    return backBufferMade && textStripMade;
}

void PresentBackBuffer(HWND window)
{
    PAINTSTRUCT paint;
    BeginPaint(window, &paint);
    // The first paint comes from UpdateWindow before the back buffer exists: it only validates.
    if (presentReady == 1 && windowFactor > 1) {
        // Whole pixels, each a square block: never blended with its neighbours.
        SetStretchBltMode(paint.hdc, COLORONCOLOR);
        StretchBlt(paint.hdc, 0, 0, screenWidth * windowFactor, screenHeight * windowFactor, backBuffer.dc, 0, 0,
                   screenWidth, screenHeight, SRCCOPY);
    } else if (presentReady == 1) {
        BitBlt(paint.hdc, 0, 0, screenWidth, screenHeight, backBuffer.dc, 0, 0, SRCCOPY);
    }
    EndPaint(window, &paint);
}
