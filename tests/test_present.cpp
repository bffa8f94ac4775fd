// The present on a client area larger than the window's factor makes (fullscreen on Windows): the frame
// centred on black, the right way up, at a whole factor or sharply scaled.
#include <gtest/gtest.h>

#include "applib/renderer.h"
#include "applib/window.h"
#include "base/program_options.h"
#include "platform/headless/headless.h"
#include "test_winmain_child.h"

namespace {

struct FilledCase {
    int clientWidth;
    int clientHeight;
    bool integerScale;
    // Where the picture lands, and its whole factor (0: sharply scaled).
    int left;
    int top;
    int width;
    int height;
    int factor;
};

struct FilledResult {
    bool presented;
    // Pixels outside the picture that are not black, and picture pixels that are not what the case expects.
    long outsideNotBlack;
    long insideWrong;
};

FilledCase currentCase;

// A frame pixel that tells every row and column apart, top row first.
uint32_t FramePixel(int x, int y)
{
    return (uint32_t)x | (uint32_t)y << 10;
}

void PresentOnLargeClient(FilledResult &out)
{
    static const char CLASS[] = "VekmoraPresentTest";
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = MainWindowProc;
    windowClass.hInstance = TestInstance();
    windowClass.hbrBackground = (HBRUSH)GetStockObject(WHITE_BRUSH);
    windowClass.lpszClassName = CLASS;
    RegisterClassA(&windowClass);
    // No caption: the outer size is the client area, as a fullscreen window's.
    HWND window = CreateWindowExA(0, CLASS, "present", 0, 0, 0, currentCase.clientWidth, currentCase.clientHeight,
                                  nullptr, nullptr, TestInstance(), nullptr);
    if (!window || !InitRenderer(window))
        return;
    ShowWindow(window, SW_SHOW);
    programOptions.integerScale = currentCase.integerScale;
    // The back buffer is bottom-up: its stored row 479 is the frame's top row.
    for (int y = 0; y < 480; y++)
        for (int x = 0; x < 640; x++)
            backBuffer.bits[(479 - y) * 640 + x] = FramePixel(x, y);
    PresentBackBuffer(window);

    int width = 0, height = 0;
    const uint32_t *shown = HeadlessPresentedPixels(&width, &height);
    out.presented = shown && width == currentCase.clientWidth && height == currentCase.clientHeight;
    if (!out.presented)
        return;
    const FilledCase &c = currentCase;
    for (int y = 0; y < height; y++) {
        for (int x = 0; x < width; x++) {
            uint32_t pixel = shown[(ptrdiff_t)y * width + x];
            int px = x - c.left, py = y - c.top;
            if (px < 0 || py < 0 || px >= c.width || py >= c.height) {
                out.outsideNotBlack += pixel != 0;
            } else if (c.factor > 0) {
                out.insideWrong += pixel != FramePixel(px / c.factor, py / c.factor);
            } else {
                // Sharply scaled, a corner shows the frame's corner unmixed.
                bool right = px == c.width - 1, bottom = py == c.height - 1;
                if ((px == 0 || right) && (py == 0 || bottom))
                    out.insideWrong += pixel != FramePixel(right ? 639 : 0, bottom ? 479 : 0);
            }
        }
    }
}

TEST(Present, LargerClientShowsTheFrameCentredOnBlack)
{
    const FilledCase cases[] = {
        // 4:3 fits 1280 wide: twice the frame, 32 black rows above and below
        {1280, 1024, false, 0, 32, 1280, 960, 2},
        // the whole height, 1066 wide, sharply scaled
        {1200, 800, false, 67, 0, 1066, 800, 0},
        // whole factors only: the frame as it is, in the middle
        {1200, 800, true, 280, 160, 640, 480, 1},
        {1280, 1024, true, 0, 32, 1280, 960, 2},
    };
    for (const FilledCase &test : cases) {
        currentCase = test;
        FilledResult result = {};
        ASSERT_TRUE(RunInChild(PresentOnLargeClient, result));
        SCOPED_TRACE(testing::Message() << test.clientWidth << "x" << test.clientHeight
                                        << (test.integerScale ? " --integer-scale" : ""));
        EXPECT_TRUE(result.presented);
        EXPECT_EQ(result.outsideNotBlack, 0);
        EXPECT_EQ(result.insideWrong, 0);
    }
}

}  // namespace
