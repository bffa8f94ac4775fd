// The renderer's state: its two surfaces, their creation, and the copy of the back buffer to the window,
// enlarged by the window's factor on a scaled display, or in fullscreen to the largest picture that fits; once
// enlarged, only the rows that changed since the last paint are drawn and copied again.
#include "applib/renderer.h"
#include "applib/window.h"
#include "base/program_options.h"
#include "base/screen_picture.h"

Surface backBuffer;
Surface textStrip;
int32_t screenWidth;
int32_t screenHeight;
int32_t presentReady;
HWND mainWindow;

// A client area larger than the frame (a window on a scaled display, or fullscreen) is copied from these pixels
// of its size: black, with the frame's picture in the middle of them.
struct EnlargedClient {
    int width;
    int height;
    bool made;
    Surface pixels;
    ScreenPicture picture;
    // The client area shows none of this picture yet, or the system erased part of it: the next paint draws
    // and copies it whole.
    bool wholeDue;
};

static EnlargedClient enlarged;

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

// The pixels for a client area of width x height, with the frame's picture laid out on them: the largest
// picture of the frame's shape, sharply scaled, or the largest whole factor with --integer-scale; false when
// memory runs out for them.
static bool EnlargeTo(HWND window, int width, int height)
{
    if (enlarged.width == width && enlarged.height == height)
        return enlarged.made;
    ReleaseSurface(enlarged.pixels);
    enlarged.pixels = Surface{};
    PictureRelease(&enlarged.picture);
    enlarged.width = width;
    enlarged.height = height;
    enlarged.made = CreateSurface(enlarged.pixels, window, width, height) &&
                    PictureSetUp(&enlarged.picture, screenWidth, screenHeight) &&
                    PictureLayOut(&enlarged.picture, width, height, programOptions.integerScale);
    if (enlarged.made)
        FillSurface(enlarged.pixels, 0x000000);
    enlarged.wholeDue = true;
    return enlarged.made;
}

void PresentPictureLost(void)
{
    enlarged.wholeDue = true;
}

// The frame's rows that changed since the last paint drawn onto the enlarged pixels, and only the bands that
// show them copied to the window, unless the client area wants the picture whole.
static void PresentEnlarged(HDC dc)
{
    // Both bitmaps are bottom-up: their top rows are their last, and rows go down by a negative stride.
    GdiFlush();
    int stride = enlarged.pixels.width;
    uint32_t *screenTop = enlarged.pixels.bits + (ptrdiff_t)(enlarged.pixels.height - 1) * stride;
    const uint32_t *frameTop = backBuffer.bits + (ptrdiff_t)(screenHeight - 1) * screenWidth;
    bool whole = enlarged.wholeDue;
    enlarged.wholeDue = false;
    const ScreenPicture &picture = enlarged.picture;
    int bands = PictureDraw(&enlarged.picture, frameTop, -screenWidth, whole, screenTop, -stride);
    if (whole) {
        BitBlt(dc, 0, 0, enlarged.width, enlarged.height, enlarged.pixels.dc, 0, 0, SRCCOPY);
        return;
    }
    for (int i = 0; i < bands; i++)
        BitBlt(dc, picture.left, picture.bands[i].top, picture.width, picture.bands[i].height, enlarged.pixels.dc,
               picture.left, picture.bands[i].top, SRCCOPY);
}

void PresentBackBuffer(HWND window)
{
    PAINTSTRUCT paint;
    BeginPaint(window, &paint);
    RECT client = {0, 0, 0, 0};
    GetClientRect(window, &client);
    bool larger = client.right > screenWidth || client.bottom > screenHeight;
    // The first paint comes from UpdateWindow before the back buffer exists: it only validates.
    if (presentReady == 1 && larger && EnlargeTo(window, client.right, client.bottom)) {
        PresentEnlarged(paint.hdc);
    } else if (presentReady == 1 && windowFactor > 1) {
        // Without the memory for the enlarged pixels: whole pixels, each a square block, never blended.
        SetStretchBltMode(paint.hdc, COLORONCOLOR);
        StretchBlt(paint.hdc, 0, 0, screenWidth * windowFactor, screenHeight * windowFactor, backBuffer.dc, 0, 0,
                   screenWidth, screenHeight, SRCCOPY);
    } else if (presentReady == 1) {
        BitBlt(paint.hdc, 0, 0, screenWidth, screenHeight, backBuffer.dc, 0, 0, SRCCOPY);
    }
    EndPaint(window, &paint);
}
