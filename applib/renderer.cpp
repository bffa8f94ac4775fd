// The renderer's state: its two surfaces, their creation, and the copy of the back buffer to the window,
// enlarged by the window's factor on a scaled display, or in fullscreen to the largest picture that fits.
#include "applib/renderer.h"
#include "applib/window.h"
#include "base/program_options.h"
#include "base/sharp_scale.h"

Surface backBuffer;
Surface textStrip;
int32_t screenWidth;
int32_t screenHeight;
int32_t presentReady;
HWND mainWindow;

// A client area larger than the window's frame (fullscreen) is copied from these pixels of its size: black,
// with the frame scaled into the middle of them.
struct FilledClient {
    int width;
    int height;
    bool made;
    Surface pixels;
    SharpScale scale;
    // The picture's top left corner in the client area.
    int left;
    int top;
};

static FilledClient filled;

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

// The pixels for a client area of width x height: the largest picture of the frame's shape, sharply scaled,
// or the largest whole factor with --integer-scale; false when memory runs out for them.
static bool FillClient(HWND window, int width, int height)
{
    if (filled.width == width && filled.height == height)
        return filled.made;
    ReleaseSurface(filled.pixels);
    filled.pixels = Surface{};
    SharpScaleRelease(&filled.scale);
    filled.width = width;
    filled.height = height;
    int pictureWidth, pictureHeight;
    // --integer-scale: the largest whole factor that fits
    if (programOptions.integerScale) {
        int factor = width / screenWidth < height / screenHeight ? width / screenWidth : height / screenHeight;
        pictureWidth = screenWidth * factor;
        pictureHeight = screenHeight * factor;
    } else {
        SharpScaleFit(screenWidth, screenHeight, width, height, &pictureWidth, &pictureHeight);
    }
    filled.left = (width - pictureWidth) / 2;
    filled.top = (height - pictureHeight) / 2;
    filled.made = CreateSurface(filled.pixels, window, width, height) &&
                  SharpScaleSetUp(&filled.scale, screenWidth, screenHeight, pictureWidth, pictureHeight);
    if (filled.made)
        FillSurface(filled.pixels, 0x000000);
    return filled.made;
}

void PresentBackBuffer(HWND window)
{
    PAINTSTRUCT paint;
    BeginPaint(window, &paint);
    RECT client = {0, 0, 0, 0};
    GetClientRect(window, &client);
    bool larger = client.right > screenWidth * windowFactor || client.bottom > screenHeight * windowFactor;
    // The first paint comes from UpdateWindow before the back buffer exists: it only validates.
    if (presentReady == 1 && larger && FillClient(window, client.right, client.bottom)) {
        // Both bitmaps are bottom-up: their top rows are their last, and rows go down by a negative stride.
        GdiFlush();
        int stride = filled.pixels.width;
        uint32_t *pictureTop = filled.pixels.bits + (ptrdiff_t)(filled.pixels.height - 1 - filled.top) * stride;
        SharpScaleFrame(&filled.scale, backBuffer.bits + (ptrdiff_t)(screenHeight - 1) * screenWidth, -screenWidth,
                        nullptr, pictureTop + filled.left, -stride);
        BitBlt(paint.hdc, 0, 0, client.right, client.bottom, filled.pixels.dc, 0, 0, SRCCOPY);
    } else if (presentReady == 1 && windowFactor > 1) {
        // Whole pixels, each a square block: never blended with its neighbours.
        SetStretchBltMode(paint.hdc, COLORONCOLOR);
        StretchBlt(paint.hdc, 0, 0, screenWidth * windowFactor, screenHeight * windowFactor, backBuffer.dc, 0, 0,
                   screenWidth, screenHeight, SRCCOPY);
    } else if (presentReady == 1) {
        BitBlt(paint.hdc, 0, 0, screenWidth, screenHeight, backBuffer.dc, 0, 0, SRCCOPY);
    }
    EndPaint(window, &paint);
}
