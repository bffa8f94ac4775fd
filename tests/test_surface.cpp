// Surfaces: the keyed copy's clipping at every edge and far outside, its key comparison, filling, creation.
#include <gtest/gtest.h>
#include <stdint.h>

#include <vector>

#include "applib/surface.h"

namespace {

// A surface over memory the test owns, so the copy is checked without any platform object.
struct TestSurface {
    std::vector<uint32_t> pixels;
    Surface surface{};

    TestSurface(int32_t width, int32_t height) : pixels((size_t)width * height)
    {
        surface.width = width;
        surface.height = height;
        surface.bits = pixels.data();
    }

    // Image position (px, py) from the top-left, through the bottom-up row order.
    uint32_t &At(int32_t px, int32_t py)
    {
        return pixels[(size_t)(surface.height - 1 - py) * surface.width + px];
    }
};

const uint32_t DESTINATION_FILL = 0x00FFFFFF;

// A source pixel that names its own position, never key green, with a top byte to show all 32 bits travel.
uint32_t SourcePixel(int32_t sx, int32_t sy)
{
    return 0xA5000000u | (uint32_t)sy << 12 | (uint32_t)sx;
}

struct ClipCase {
    int32_t x;
    int32_t y;
    // Pixels written, as the overlap of the two rectangles.
    int64_t written;
};

class BlitClip : public ::testing::TestWithParam<ClipCase> {};

// Every source pixel goes where its image position says, or nowhere; every other pixel is untouched.
TEST_P(BlitClip, CopiesExactlyTheOverlap)
{
    const ClipCase c = GetParam();
    TestSurface destination(640, 480);
    TestSurface source(640, 16);
    for (int32_t sy = 0; sy < 16; sy++)
        for (int32_t sx = 0; sx < 640; sx++)
            source.At(sx, sy) = SourcePixel(sx, sy);
    for (uint32_t &pixel : destination.pixels)
        pixel = DESTINATION_FILL;

    BlitKeyed(destination.surface, source.surface, c.x, c.y, KEY_GREEN);

    int64_t written = 0;
    for (int32_t py = 0; py < 480; py++) {
        for (int32_t px = 0; px < 640; px++) {
            int64_t sx = (int64_t)px - c.x;
            int64_t sy = (int64_t)py - c.y;
            bool covered = sx >= 0 && sx < 640 && sy >= 0 && sy < 16;
            uint32_t expected = covered ? SourcePixel((int32_t)sx, (int32_t)sy) : DESTINATION_FILL;
            if (covered)
                written++;
            ASSERT_EQ(destination.At(px, py), expected) << "at (" << px << ", " << py << ")";
        }
    }
    EXPECT_EQ(written, c.written);
}

INSTANTIATE_TEST_SUITE_P(
    Edges, BlitClip,
    ::testing::Values(
        ClipCase{0, 0, 640 * 16},
        ClipCase{100, 200, 540 * 16},
        // source columns 100..639 onto destination columns 0..539
        ClipCase{-100, 0, 540 * 16},
        // only the top 10 rows
        ClipCase{0, 470, 640 * 10},
        // only the bottom 6 rows, onto destination rows 0..5
        ClipCase{0, -10, 640 * 6},
        ClipCase{600, 470, 40 * 10},
        ClipCase{-639, -15, 1},
        ClipCase{639, 479, 1},
        ClipCase{-640, 0, 0},
        ClipCase{640, 0, 0},
        ClipCase{0, -16, 0},
        ClipCase{0, 480, 0},
        ClipCase{INT32_MIN, 0, 0},
        ClipCase{INT32_MAX, 0, 0},
        ClipCase{0, INT32_MIN, 0},
        ClipCase{0, INT32_MAX, 0},
        ClipCase{INT32_MIN, INT32_MIN, 0},
        ClipCase{INT32_MAX, INT32_MAX, 0},
        ClipCase{INT32_MIN, INT32_MAX, 0}));

struct KeyCase {
    uint32_t pixel;
    uint32_t key;
    bool copied;
};

// Only the low 24 bits take part in the comparison; a copied pixel keeps all 32.
TEST(BlitKeyed, ComparesTheLow24BitsOnly)
{
    static const KeyCase cases[] = {
        {0x0000FF00, KEY_GREEN, false},
        {0xFF00FF00, KEY_GREEN, false},
        {0x0100FF00, KEY_GREEN, false},
        {0x0000FF00, 0xAA00FF00, false},
        {0x0000FF01, KEY_GREEN, true},
        {0x0001FF00, KEY_GREEN, true},
        {0x0000FE00, KEY_GREEN, true},
        {0x00000000, KEY_GREEN, true},
        {0xAB000000, KEY_GREEN, true},
        // a smoothed edge is copied unchanged
        {0x0080FF80, KEY_GREEN, true},
    };
    for (const KeyCase &c : cases) {
        TestSurface destination(1, 1);
        TestSurface source(1, 1);
        destination.pixels[0] = 0x12345678;
        source.pixels[0] = c.pixel;
        BlitKeyed(destination.surface, source.surface, 0, 0, c.key);
        EXPECT_EQ(destination.pixels[0], c.copied ? c.pixel : 0x12345678u)
            << std::hex << "pixel " << c.pixel << " key " << c.key;
    }
}

// A taller source than destination, and sizes that are not the strip's, run the same stored-row walk.
TEST(BlitKeyed, SourceTallerAndWiderThanDestination)
{
    TestSurface destination(3, 2);
    TestSurface source(5, 4);
    for (int32_t sy = 0; sy < 4; sy++)
        for (int32_t sx = 0; sx < 5; sx++)
            source.At(sx, sy) = SourcePixel(sx, sy);
    BlitKeyed(destination.surface, source.surface, -1, -1, KEY_GREEN);
    for (int32_t py = 0; py < 2; py++)
        for (int32_t px = 0; px < 3; px++)
            EXPECT_EQ(destination.At(px, py), SourcePixel(px + 1, py + 1)) << px << "," << py;
}

TEST(FillSurface, WritesEveryPixelAndNothingBeyond)
{
    // One row more than the surface declares: the guard row must survive.
    TestSurface surface(7, 4);
    surface.surface.height = 3;
    surface.pixels[21] = 0xDEADBEEF;
    FillSurface(surface.surface, 0x00ABCDEF);
    for (size_t i = 0; i < 21; i++)
        EXPECT_EQ(surface.pixels[i], 0x00ABCDEFu);
    EXPECT_EQ(surface.pixels[21], 0xDEADBEEFu);
}

// Surfaces that were never created (all zero) are left alone by every routine.
TEST(Surface, NeverCreatedIsHarmless)
{
    Surface empty{};
    TestSurface other(4, 4);
    FillSurface(empty, 0);
    BlitKeyed(empty, other.surface, 0, 0, KEY_GREEN);
    BlitKeyed(other.surface, empty, 0, 0, KEY_GREEN);
    ReleaseSurface(empty);
    for (uint32_t pixel : other.pixels)
        EXPECT_EQ(pixel, 0u);
}

// The DIB section's description and its pixel memory, bottom-up: stored row 0 is the image's bottom row.
TEST(CreateSurface, DescribesABottomUp32BitSection)
{
    Surface surface{};
    CreateSurface(surface, nullptr, 640, 16);
    EXPECT_EQ(surface.width, 640);
    EXPECT_EQ(surface.height, 16);
    EXPECT_EQ(surface.info.bmiHeader.biSize, 40u);
    EXPECT_EQ(surface.info.bmiHeader.biWidth, 640);
    EXPECT_EQ(surface.info.bmiHeader.biHeight, 16);
    EXPECT_EQ(surface.info.bmiHeader.biPlanes, 1);
    EXPECT_EQ(surface.info.bmiHeader.biBitCount, 32);
    EXPECT_EQ(surface.info.bmiHeader.biCompression, (DWORD)BI_RGB);
    ASSERT_NE(surface.bits, nullptr);
    ASSERT_NE(surface.dc, nullptr);
    ASSERT_NE(surface.bitmap, nullptr);

    // An underscore sits at the bottom of its cell: it lands in the first stored rows.
    FillSurface(surface, KEY_GREEN);
    HFONT font = CreateFontA(16, 8, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, SHIFTJIS_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, 0, "\x82\x6C\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4E");
    ASSERT_NE(font, nullptr);
    HGDIOBJ previous = SelectObject(surface.dc, font);
    SetBkMode(surface.dc, TRANSPARENT);
    SetTextColor(surface.dc, 0x000000);
    TextOutA(surface.dc, 0, 0, "_", 1);
    SelectObject(surface.dc, previous);
    DeleteObject(font);
    GdiFlush();
    int blackInUpperStoredRows = 0;
    int blackInLowerStoredRows = 0;
    for (int32_t i = 0; i < 640 * 16; i++) {
        if ((surface.bits[i] & 0xFFFFFF) != 0)
            continue;
        if (i / 640 >= 8)
            blackInUpperStoredRows++;
        else
            blackInLowerStoredRows++;
    }
    EXPECT_GT(blackInLowerStoredRows, 0);
    EXPECT_EQ(blackInUpperStoredRows, 0);
    ReleaseSurface(surface);
}

}
