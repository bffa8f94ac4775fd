// GDI objects of the subset: DIB layout, selection, stale handles, BitBlt clipping.
#include <gtest/gtest.h>

#include <stdlib.h>

#include "platform/headless/headless.h"
#include "platform/win32.h"
#include "test_window_fixture.h"

// Checks the GDI subset by drawing through device contexts and then reading pixel memory or return
// values directly. Most drawing tests build Surface objects, which pair a 32-bit DIB with a memory
// DC, so a copy goes in through the DC and is checked through the bits pointer. Row order matters
// throughout: a positive height stores the bottom image row first, a negative one the top row
// first. The handle tests create and delete objects by hand, because the order of selecting and
// deleting is what they check. The window test runs in a child process and reports through its
// exit code.
static BITMAPINFO Info(int width, int height)
{
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

// A memory DC holding a DIB; height > 0 is bottom-up.
struct Surface {
    HDC dc;
    HBITMAP bitmap;
    // The bitmap the new DC held at first, kept so the destructor can put it back.
    HGDIOBJ previous;
    // Points into the DIB's own memory, so it is valid only while the bitmap exists.
    uint32_t *bits;
    int width, height;
    // The sign of h goes only to the DIB header; the height field holds the row count. Nothing is
    // checked here: bits stays null if the DIB cannot be created.
    Surface(int w, int h) : width(w), height(h < 0 ? -h : h)
    {
        BITMAPINFO info = Info(w, h);
        void *memory = nullptr;
        bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &memory, nullptr, 0);
        bits = (uint32_t *)memory;
        dc = CreateCompatibleDC(nullptr);
        previous = SelectObject(dc, bitmap);
    }
    ~Surface()
    {
        // The bitmap must leave the DC first, since DeleteObject refuses a bitmap that is still
        // selected.
        SelectObject(dc, previous);
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
};

TEST(Gdi, DibSectionLayoutFollowsTheHeightSign)
{
    // Image row 0 is the last stored row of a bottom-up DIB and the first of a top-down one.
    for (int sign : {1, -1}) {
        Surface surface(8, 16 * sign);
        ASSERT_NE(surface.bits, nullptr);
        for (int i = 0; i < 8 * 16; i++)
            ASSERT_EQ(surface.bits[i], 0u) << "pixel memory starts zeroed";
        // A single pixel is copied to image position (3, 0), so the place where it lands in memory
        // shows the row order.
        Surface source(1, 1);
        source.bits[0] = 0xABCDEF;
        ASSERT_TRUE(BitBlt(surface.dc, 3, 0, 1, 1, source.dc, 0, 0, SRCCOPY));
        // The pixel is expected at index 15 * 8 + 3 = 123 when bottom-up, and at index 3 when
        // top-down.
        int storedRow = sign > 0 ? 15 : 0;
        EXPECT_EQ(surface.bits[storedRow * 8 + 3], 0xABCDEFu) << "sign " << sign;
    }
}

// Each case spoils one property of an otherwise valid 4x4, 32-bit request with a 40-byte header,
// except "absurd", whose two large sides would need 2^42 bytes. The most negative height has no
// positive counterpart in 32 bits, so it cannot simply be negated to get a row count.
TEST(Gdi, DibSectionRejectsBadRequests)
{
    struct Case {
        const char *name;
        int width, height, bitCount, compression, planes;
        unsigned size;
    } cases[] = {
        {"24 bpp", 4, 4, 24, BI_RGB, 1, 40},
        {"compressed", 4, 4, 32, 3, 1, 40},
        {"two planes", 4, 4, 32, BI_RGB, 2, 40},
        {"short header", 4, 4, 32, BI_RGB, 1, 12},
        {"zero width", 0, 4, 32, BI_RGB, 1, 40},
        {"zero height", 4, 0, 32, BI_RGB, 1, 40},
        {"negative width", -4, 4, 32, BI_RGB, 1, 40},
        {"absurd", 1 << 20, 1 << 20, 32, BI_RGB, 1, 40},
        {"most negative height", 4, INT32_MIN, 32, BI_RGB, 1, 40},
    };
    for (const Case &c : cases) {
        BITMAPINFO info = Info(c.width, c.height);
        info.bmiHeader.biBitCount = (WORD)c.bitCount;
        info.bmiHeader.biCompression = (DWORD)c.compression;
        info.bmiHeader.biPlanes = (WORD)c.planes;
        info.bmiHeader.biSize = c.size;
        // Starts non-null so that the null check below proves the failed call cleared the pointer.
        void *bits = (void *)1;
        EXPECT_EQ(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr) << c.name;
        EXPECT_EQ(bits, nullptr) << c.name;
    }
    void *bits = (void *)1;
    EXPECT_EQ(CreateDIBSection(nullptr, nullptr, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
}

TEST(Gdi, SelectObjectReturnsWhatItDisplaced)
{
    HDC dc = CreateCompatibleDC(nullptr);
    BITMAPINFO info = Info(2, 2);
    void *bits;
    HBITMAP first = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HBITMAP second = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    // An unknown face name must still yield a font.
    HFONT font = CreateFontA(16, 8, 0, 0, FW_NORMAL, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, 0, 0, "no such face");
    ASSERT_NE(font, nullptr);

    // The default 1x1 bitmap comes back first, then each bitmap in turn; fonts displace fonts only.
    HGDIOBJ defaultBitmap = SelectObject(dc, first);
    EXPECT_NE(defaultBitmap, nullptr);
    EXPECT_EQ(SelectObject(dc, second), (HGDIOBJ)first);
    HGDIOBJ systemFont = SelectObject(dc, font);
    EXPECT_EQ(systemFont, GetStockObject(SYSTEM_FONT));
    EXPECT_EQ(SelectObject(dc, systemFont), (HGDIOBJ)font);

    // A bitmap sits in one DC at a time, and is not freed while it does.
    HDC other = CreateCompatibleDC(nullptr);
    // The refusal must also leave second selected in dc, which the failed deletion and the later
    // swap confirm.
    EXPECT_EQ(SelectObject(other, second), nullptr);
    EXPECT_FALSE(DeleteObject(second));
    // Putting the default bitmap back releases second, so the deletion refused above now succeeds.
    EXPECT_EQ(SelectObject(dc, defaultBitmap), (HGDIOBJ)second);
    EXPECT_TRUE(DeleteObject(second));
    EXPECT_TRUE(DeleteObject(first));
    EXPECT_TRUE(DeleteObject(font));
    // Stock objects survive deletion.
    EXPECT_TRUE(DeleteObject(GetStockObject(SYSTEM_FONT)));
    EXPECT_EQ(SelectObject(dc, GetStockObject(SYSTEM_FONT)), GetStockObject(SYSTEM_FONT));
    EXPECT_TRUE(DeleteDC(other));
    EXPECT_TRUE(DeleteDC(dc));
}

TEST(Gdi, StaleAndForeignHandlesAreRejected)
{
    HDC dc = CreateCompatibleDC(nullptr);
    BITMAPINFO info = Info(2, 2);
    void *bits;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_TRUE(DeleteObject(bitmap));
    ASSERT_TRUE(DeleteDC(dc));
    // A new object may take the freed slot; the old handles still name nothing.
    HDC newDc = CreateCompatibleDC(nullptr);
    HBITMAP newBitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    // Were a freed handle value given out again at once, the old handle would name the new object
    // and the checks below would mean nothing.
    EXPECT_NE(newDc, dc);
    EXPECT_NE(newBitmap, bitmap);

    int local = 0;
    HDC foreign = (HDC)&local;
    // Tries a handle that was once valid and a pointer that never was one. The other arguments are
    // live objects, so each failure comes from the bad DC.
    for (HDC bad : {dc, foreign}) {
        EXPECT_EQ(SelectObject(bad, newBitmap), nullptr);
        EXPECT_FALSE(DeleteDC(bad));
        EXPECT_EQ(SetBkMode(bad, TRANSPARENT), 0);
        EXPECT_EQ(SetTextColor(bad, 0), CLR_INVALID);
        EXPECT_FALSE(TextOutA(bad, 0, 0, "a", 1));
        EXPECT_FALSE(BitBlt(bad, 0, 0, 1, 1, newDc, 0, 0, SRCCOPY));
        EXPECT_EQ(CreateCompatibleDC(bad), nullptr);
    }
    // Now the DC is live and the object is stale or foreign.
    EXPECT_EQ(SelectObject(newDc, bitmap), nullptr);
    EXPECT_EQ(SelectObject(newDc, (HGDIOBJ)&local), nullptr);
    EXPECT_FALSE(DeleteObject(bitmap));
    EXPECT_FALSE(DeleteObject((HGDIOBJ)&local));
    EXPECT_EQ(GetStockObject(99), nullptr);
    EXPECT_EQ(GetDC((HWND)&local), nullptr);
    DeleteObject(newBitmap);
    DeleteDC(newDc);
}

// Clipping on one side moves the other side too. With source offset (-2, -1), the first two
// columns and the first row have no source, so writing starts at destination (2, 1), which reads
// source (0, 0).
TEST(Gdi, BitBltClipsToBothBitmaps)
{
    struct Case {
        const char *name;
        int x, y, width, height, sourceX, sourceY;
        // The destination's written rectangle, or left == right for none.
        int left, top, right, bottom;
    } cases[] = {
        {"inside", 2, 3, 4, 5, 0, 0, 2, 3, 6, 8},
        {"off the left and top", -3, -2, 8, 8, 0, 0, 0, 0, 5, 6},
        {"past the right and bottom", 7, 9, 8, 8, 0, 0, 7, 9, 10, 10},
        {"source offset beyond source", 0, 0, 10, 10, 4, 5, 0, 0, 4, 3},
        {"negative source offset", 0, 0, 4, 4, -2, -1, 2, 1, 4, 4},
        {"wholly outside", 20, 0, 4, 4, 0, 0, 0, 0, 0, 0},
        {"empty", 0, 0, 0, 4, 0, 0, 0, 0, 0, 0},
        {"huge extents", INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, 0, 0, 0, 0, 0, 0},
    };
    for (const Case &c : cases) {
        // The destination is bottom-up and the source top-down, so each copy must also convert the
        // row order. New surfaces per case leave zeros wherever nothing is written.
        Surface to(10, 10), from(8, -8);
        // Every source pixel gets a distinct non-zero value, so a shifted copy and an unwritten
        // pixel both show.
        for (int i = 0; i < 64; i++)
            from.bits[i] = 0x100 + i;
        // A copy clipped away to nothing still counts as success.
        EXPECT_TRUE(BitBlt(to.dc, c.x, c.y, c.width, c.height, from.dc, c.sourceX, c.sourceY, SRCCOPY)) << c.name;
        for (int py = 0; py < 10; py++)
            for (int px = 0; px < 10; px++) {
                // Image row py is stored at row 9 - py, so the top row starts at index 90.
                uint32_t value = to.bits[(9 - py) * 10 + px];
                bool inside = px >= c.left && px < c.right && py >= c.top && py < c.bottom;
                // For "off the left and top", destination (0, 0) reads source (3, 2), which holds
                // 0x100 + 2 * 8 + 3 = 0x113.
                uint32_t expected =
                    inside ? 0x100u + (uint32_t)((py - c.y + c.sourceY) * 8 + (px - c.x + c.sourceX)) : 0u;
                ASSERT_EQ(value, expected) << c.name << " at " << px << "," << py;
            }
    }
    Surface a(2, 2), b(2, 2);
    EXPECT_FALSE(BitBlt(a.dc, 0, 0, 2, 2, b.dc, 0, 0, 0x00EE0086)) << "only SRCCOPY";
}

TEST(Gdi, StretchBltCopiesWholePixels)
{
    Surface from(2, -2), to(6, -4);
    const uint32_t pixels[4] = {0x111111, 0x222222, 0x333333, 0x444444};
    for (int i = 0; i < 4; i++)
        from.bits[i] = pixels[i];
    EXPECT_EQ(SetStretchBltMode(to.dc, COLORONCOLOR), COLORONCOLOR);
    // 2x2 to 4x4 at (1, 0): each pixel a 2x2 block; the columns outside stay as they were
    EXPECT_TRUE(StretchBlt(to.dc, 1, 0, 4, 4, from.dc, 0, 0, 2, 2, SRCCOPY));
    for (int y = 0; y < 4; y++)
        for (int x = 0; x < 6; x++) {
            // For example, x = 3, y = 1 gives index 0 * 2 + 2 / 2 = 1, the top right source pixel.
            uint32_t expected = x >= 1 && x < 5 ? pixels[(y / 2) * 2 + (x - 1) / 2] : 0u;
            ASSERT_EQ(to.bits[y * 6 + x], expected) << x << "," << y;
        }
    // the same size is a BitBlt; a rectangle far off the bitmap, or huge, writes nothing and ends at once
    Surface same(2, -2);
    EXPECT_TRUE(StretchBlt(same.dc, 0, 0, 2, 2, from.dc, 0, 0, 2, 2, SRCCOPY));
    EXPECT_EQ(same.bits[3], 0x444444u);
    Surface untouched(4, 4);
    // INT32_MIN + INT32_MAX is -1, so this rectangle ends just before the bitmap's first column
    // and row.
    EXPECT_TRUE(StretchBlt(untouched.dc, INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, from.dc, 0, 0, 2, 2, SRCCOPY));
    EXPECT_TRUE(StretchBlt(untouched.dc, 10, 10, 4, 4, from.dc, 0, 0, 2, 2, SRCCOPY));
    for (int i = 0; i < 16; i++)
        ASSERT_EQ(untouched.bits[i], 0u) << i;
    EXPECT_FALSE(StretchBlt(to.dc, 0, 0, 4, 4, from.dc, 0, 0, 2, 2, 0x00EE0086)) << "only SRCCOPY";
    // every DC reports 96 dpi: the backends scale the window themselves
    HDC screen = GetDC(nullptr);
    EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSX), 96);
    EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSY), 96);
    ReleaseDC(nullptr, screen);
}

TEST(Gdi, BitBltWithinOneBitmapOverlapping)
{
    // One pixel wide and top-down, so the index into bits is the image row.
    Surface surface(1, -6);
    for (int i = 0; i < 6; i++)
        surface.bits[i] = (uint32_t)i;
    // Rows 0 to 3 move onto rows 2 to 5. Copying from the top down would overwrite rows 2 and 3
    // before reading them and end in 0, 1, 0, 1, 0, 1.
    ASSERT_TRUE(BitBlt(surface.dc, 0, 2, 1, 4, surface.dc, 0, 0, SRCCOPY));
    const uint32_t expected[6] = {0, 1, 0, 1, 2, 3};
    for (int i = 0; i < 6; i++)
        EXPECT_EQ(surface.bits[i], expected[i]) << i;
}

// A copy to a window DC lands in its client pixels, clipped, and reaches the backend at once.
static void BlitToWindow(void)
{
    HWND window = OpenTestWindow("t", WS_OVERLAPPED | WS_CAPTION);
    RECT client;
    // Each step that fails exits with its own code, from 10 to 14, which tells the parent process
    // where it stopped.
    if (!window || !GetClientRect(window, &client))
        exit(10);
    HDC dc = GetDC(window);
    Surface source(16, 16);
    for (int i = 0; i < 256; i++)
        source.bits[i] = 0xFF0000;
    // Taken just before the copy, so that the check below can require exactly one present from it.
    int presents = HeadlessPresentCount();
    // Half of the 16x16 block hangs over the right edge and half over the top, leaving an 8x8
    // square in the client's top right corner.
    if (!BitBlt(dc, client.right - 8, -8, 16, 16, source.dc, 0, 0, SRCCOPY))
        exit(11);
    int width, height;
    const uint32_t *pixels = HeadlessPresentedPixels(&width, &height);
    if (HeadlessPresentCount() != presents + 1 || !pixels || width != client.right)
        exit(12);
    // The square's top right and bottom left pixels must be red, while the pixel just below it and
    // the one just left of it must not be.
    if (pixels[width - 1] != 0xFF0000 || pixels[7 * width + width - 8] != 0xFF0000 ||
        pixels[8 * width + width - 1] == 0xFF0000 || pixels[width - 9] == 0xFF0000)
        exit(13);
    // The second release must return 0, because the first already gave the DC back.
    if (ReleaseDC(window, dc) != 1 || ReleaseDC(window, dc) != 0)
        exit(14);
    exit(0);
}

TEST(Gdi, BitBltToAWindow)
{
    // The child process keeps the window and the call to exit away from the other tests.
    EXPECT_EXIT(BlitToWindow(), testing::ExitedWithCode(0), "");
}
