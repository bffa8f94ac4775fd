// The present on a client area larger than the window's factor makes (fullscreen on Windows): the frame
// centred on black, the right way up, at a whole factor or sharply scaled.
#include <gtest/gtest.h>

#include <vector>

#include "applib/renderer.h"
#include "applib/window.h"
#include "base/program_options.h"
#include "base/screen_picture.h"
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

// The game's window procedure on a client area of width x height, with the renderer made; null if either fails.
HWND OpenWindowWithRenderer(int width, int height)
{
    static const char CLASS[] = "VekmoraPresentTest";
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = MainWindowProc;
    windowClass.hInstance = TestInstance();
    windowClass.hbrBackground = (HBRUSH)GetStockObject(WHITE_BRUSH);
    windowClass.lpszClassName = CLASS;
    RegisterClassA(&windowClass);
    // No caption: the outer size is the client area, as a fullscreen window's.
    HWND window = CreateWindowExA(0, CLASS, "present", 0, 0, 0, width, height, nullptr, nullptr, TestInstance(),
                                  nullptr);
    if (!window || !InitRenderer(window))
        return nullptr;
    ShowWindow(window, SW_SHOW);
    return window;
}

// The back buffer is bottom-up: its stored row 479 is the frame's top row.
void SetFrame(const std::vector<uint32_t> &frame)
{
    for (int y = 0; y < 480; y++)
        for (int x = 0; x < 640; x++)
            backBuffer.bits[(479 - y) * 640 + x] = frame[(size_t)y * 640 + x];
}

std::vector<uint32_t> PatternFrame(void)
{
    std::vector<uint32_t> frame(640 * 480);
    for (int y = 0; y < 480; y++)
        for (int x = 0; x < 640; x++)
            frame[(size_t)y * 640 + x] = FramePixel(x, y);
    return frame;
}

void PresentOnLargeClient(FilledResult &out)
{
    HWND window = OpenWindowWithRenderer(currentCase.clientWidth, currentCase.clientHeight);
    if (!window)
        return;
    programOptions.integerScale = currentCase.integerScale;
    SetFrame(PatternFrame());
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
        // a window twice the frame's size, on a display scaled to 200 %
        {1280, 960, false, 0, 0, 1280, 960, 2},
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

// A colour no picture of the pattern frame has: its red byte is at most 7.
const uint32_t SCRIBBLE = 0x00FF00FF;

struct BandsResult {
    bool presented;
    // After the screen lost the picture unseen and one frame row changed, the picture's lines that show the new
    // picture and those that still show what the screen held; lines of neither, or a margin not left alone.
    long linesDrawn;
    long linesLeftAlone;
    long linesWrong;
    bool changedRowShown;
    // Pixels that are not the whole picture's once the system erased the client area.
    long wrongAfterErase;
};

// Each line of the presented pixels against the whole picture, wanted: the picture's part of the line all
// wanted or all SCRIBBLE, the margins all SCRIBBLE.
void CompareLines(const uint32_t *shown, const std::vector<uint32_t> &wanted, const ScreenPicture &picture,
                  int width, BandsResult &out)
{
    for (int y = 0; y < picture.top + picture.height; y++) {
        const uint32_t *line = shown + (ptrdiff_t)y * width;
        const uint32_t *want = wanted.data() + (ptrdiff_t)y * width;
        bool margins = true, drawn = true, alone = true;
        for (int x = 0; x < width; x++) {
            bool inPicture = y >= picture.top && x >= picture.left && x < picture.left + picture.width;
            if (!inPicture)
                margins = margins && line[x] == SCRIBBLE;
            drawn = drawn && (!inPicture || line[x] == want[x]);
            alone = alone && (!inPicture || line[x] == SCRIBBLE);
        }
        if (y < picture.top)
            out.linesWrong += !margins;
        else if (!margins || (!drawn && !alone))
            out.linesWrong++;
        else
            (drawn ? out.linesDrawn : out.linesLeftAlone)++;
    }
}

void PresentChangedRows(BandsResult &out)
{
    const int width = currentCase.clientWidth, height = currentCase.clientHeight;
    HWND window = OpenWindowWithRenderer(width, height);
    if (!window)
        return;
    std::vector<uint32_t> frame = PatternFrame();
    SetFrame(frame);
    PresentBackBuffer(window);
    // The screen loses the picture without the system saying so.
    Surface scribble = {};
    if (!CreateSurface(scribble, window, width, height))
        return;
    FillSurface(scribble, SCRIBBLE);
    HDC windowDc = GetDC(window);
    BitBlt(windowDc, 0, 0, width, height, scribble.dc, 0, 0, SRCCOPY);
    ReleaseDC(window, windowDc);
    const int changedRow = 200;
    for (int x = 0; x < 640; x++)
        frame[(size_t)changedRow * 640 + x] ^= 0x0000A5C3u;
    SetFrame(frame);
    PresentBackBuffer(window);

    // The whole picture of the changed frame, drawn from nothing.
    ScreenPicture picture = {};
    std::vector<uint32_t> wanted((size_t)width * height, 0);
    if (!PictureSetUp(&picture, 640, 480) || !PictureLayOut(&picture, width, height, false))
        return;
    PictureDraw(&picture, frame.data(), 640, true, wanted.data(), width);
    int shownWidth = 0, shownHeight = 0;
    const uint32_t *shown = HeadlessPresentedPixels(&shownWidth, &shownHeight);
    out.presented = shown && shownWidth == width && shownHeight == height;
    if (out.presented) {
        CompareLines(shown, wanted, picture, width, out);
        int middle = picture.top + (2 * changedRow + 1) * picture.height / 960;
        const uint32_t *line = shown + (ptrdiff_t)middle * width + picture.left;
        out.changedRowShown = memcmp(line, &wanted[(size_t)middle * width + picture.left],
                                     (size_t)picture.width * sizeof(uint32_t)) == 0;
    }

    // As the system says a window over the game went away: the client area is invalid and to be erased.
    InvalidateRect(window, nullptr, TRUE);
    PresentBackBuffer(window);
    shown = HeadlessPresentedPixels(&shownWidth, &shownHeight);
    for (size_t i = 0; shown && i < wanted.size(); i++)
        out.wrongAfterErase += shown[i] != wanted[i];
    PictureRelease(&picture);
}

// Once enlarged, a paint draws and copies only the lines that show rows the frame changed, and all of it once
// the system has erased the client area.
TEST(Present, LargerClientGetsOnlyTheChangedRowsUntilErased)
{
    const FilledCase cases[] = {
        {1200, 800, false, 67, 0, 1066, 800, 0},
        {1280, 960, false, 0, 0, 1280, 960, 2},
    };
    for (const FilledCase &test : cases) {
        currentCase = test;
        BandsResult result = {};
        ASSERT_TRUE(RunInChild(PresentChangedRows, result));
        SCOPED_TRACE(testing::Message() << test.clientWidth << "x" << test.clientHeight);
        EXPECT_TRUE(result.presented);
        EXPECT_EQ(result.linesWrong, 0);
        EXPECT_TRUE(result.changedRowShown);
        // Row 200 shows on about height / 480 lines, and at most two more where the sharp picture mixes it.
        EXPECT_GE(result.linesDrawn, 1);
        EXPECT_LE(result.linesDrawn, test.height / 480 + 2);
        EXPECT_EQ(result.linesDrawn + result.linesLeftAlone, test.height);
        EXPECT_EQ(result.wrongAfterErase, 0);
    }
}

}  // namespace
