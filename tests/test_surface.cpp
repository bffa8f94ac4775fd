// Surfaces: the keyed copy's clipping at every edge and far outside, its key comparison, filling, creation,
// and every row path of this processor over every run length and start.
#include <gtest/gtest.h>
#include <stdint.h>

#include <vector>

#include "applib/names.h"
#include "applib/pixel_rows.h"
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
    int32_t sourceWidth = 640;
};

class BlitClip : public ::testing::TestWithParam<ClipCase> {};

// Every source pixel goes where its image position says, or nowhere; every other pixel is untouched.
TEST_P(BlitClip, CopiesExactlyTheOverlap)
{
    const ClipCase c = GetParam();
    TestSurface destination(640, 480);
    TestSurface source(c.sourceWidth, 16);
    for (int32_t sy = 0; sy < 16; sy++)
        for (int32_t sx = 0; sx < c.sourceWidth; sx++)
            source.At(sx, sy) = SourcePixel(sx, sy);
    for (uint32_t &pixel : destination.pixels)
        pixel = DESTINATION_FILL;

    BlitKeyed(destination.surface, source.surface, c.x, c.y, KEY_GREEN);

    int64_t written = 0;
    for (int32_t py = 0; py < 480; py++) {
        for (int32_t px = 0; px < 640; px++) {
            int64_t sx = (int64_t)px - c.x;
            int64_t sy = (int64_t)py - c.y;
            bool covered = sx >= 0 && sx < c.sourceWidth && sy >= 0 && sy < 16;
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
        ClipCase{INT32_MIN, INT32_MAX, 0},
        // 7 down to 1 columns left at the right edge, then at the left: only the ragged end of a row
        ClipCase{633, 0, 7 * 16},
        ClipCase{634, 100, 6 * 16},
        ClipCase{635, 200, 5 * 16},
        ClipCase{636, 300, 4 * 16},
        ClipCase{637, 400, 3 * 16},
        ClipCase{638, 464, 2 * 16},
        ClipCase{639, 0, 1 * 16},
        ClipCase{-633, 0, 7 * 16},
        ClipCase{-634, 100, 6 * 16},
        ClipCase{-635, 200, 5 * 16},
        ClipCase{-636, 300, 4 * 16},
        ClipCase{-637, 400, 3 * 16},
        ClipCase{-638, 464, 2 * 16},
        ClipCase{-639, 0, 1 * 16},
        // widths that are no multiple of four or eight, at odd columns and across either edge
        ClipCase{3, 5, 13 * 16, 13},
        ClipCase{101, 200, 37 * 16, 37},
        ClipCase{-30, 200, 40 * 16, 70},
        ClipCase{597, 0, 43 * 16, 75},
        ClipCase{1, 470, 1 * 10, 1},
        ClipCase{5, 5, 0, 0}));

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

// A run of count pixels with guards of 8 on either side, each pixel naming its place.
struct GuardedRow {
    static const int64_t GUARD = 8;
    std::vector<uint32_t> pixels;

    GuardedRow(int64_t count, uint32_t tag) : pixels((size_t)(count + 2 * GUARD))
    {
        for (size_t i = 0; i < pixels.size(); i++)
            pixels[i] = tag | (uint32_t)i;
    }

    uint32_t *Run(int64_t offset) { return pixels.data() + GUARD + offset; }
};

// Each row path of this build, one test per path; a path this processor does not run is skipped by name.
class PixelRows : public testing::TestWithParam<int32_t> {
protected:
    void SetUp() override
    {
        int32_t count;
        path = &PixelRowPaths(&count)[GetParam()];
        if (!ProcessorRuns(path->needs))
            GTEST_SKIP() << path->name << ": this processor does not run it";
    }

    const PixelRowPath *path = nullptr;
};

int32_t PixelRowPathCount()
{
    int32_t count;
    PixelRowPaths(&count);
    return count;
}

INSTANTIATE_TEST_SUITE_P(Paths, PixelRows, testing::Range(0, PixelRowPathCount()),
                         [](const testing::TestParamInfo<int32_t> &test) {
                             int32_t count;
                             return std::string(PixelRowPaths(&count)[test.param].name);
                         });

// The path chosen is the first this processor runs, and the list ends with one every processor runs.
TEST(PixelRowPaths, TheFastestRunsHereAndThePortableComesLast)
{
    int32_t count;
    const PixelRowPath *paths = PixelRowPaths(&count);
    EXPECT_TRUE(ProcessorRuns(FastestPixelRowPath().needs));
    EXPECT_EQ(paths[count - 1].needs, INSTRUCTIONS_BASELINE);
    for (int32_t i = 0; i < count && &paths[i] != &FastestPixelRowPath(); i++)
        EXPECT_FALSE(ProcessorRuns(paths[i].needs)) << paths[i].name << " runs here, faster than the one chosen";
}

// The paths differ only in how many pixels a step takes: runs of every length across a few blocks of eight
// steps, started at every pixel of a step, must fill exactly their pixels.
TEST_P(PixelRows, FillsExactlyTheRun)
{
    for (int64_t count = 0; count <= 150; count++) {
        for (int64_t offset = 0; offset < 8; offset++) {
            GuardedRow row(count + 8, 0x5A000000);
            const std::vector<uint32_t> before = row.pixels;
            path->fill(row.Run(offset), count, 0xC300FF00);
            for (size_t i = 0; i < row.pixels.size(); i++) {
                int64_t place = (int64_t)i - GuardedRow::GUARD - offset;
                uint32_t expected = place >= 0 && place < count ? 0xC300FF00u : before[i];
                ASSERT_EQ(row.pixels[i], expected) << "count " << count << " offset " << offset << " at " << place;
            }
        }
    }
}

// Key in the low 24 bits under any top byte, so that a copy which compared all 32 bits would show.
uint32_t KeyVariant(int64_t i)
{
    return (uint32_t)(i * 37 & 0xFF) << 24 | KEY_GREEN;
}

// A source pixel and whether the copy must take it.
struct RowCell {
    uint32_t pixel;
    bool copied;
};

struct RowPattern {
    const char *name;
    // Whether the pattern's one odd pixel moves over every place of the run.
    bool oddMoves;
    // The cell at place i of a run, given the place of the odd pixel.
    RowCell (*cell)(int64_t i, int64_t odd);
};

const RowPattern ROW_PATTERNS[] = {
    {"all key", false, [](int64_t i, int64_t) { return RowCell{KeyVariant(i), false}; }},
    {"no key", false, [](int64_t i, int64_t) { return RowCell{0x81000000u | (uint32_t)i, true}; }},
    // one pixel off the key by one bit, at each place in turn: each step and each block must notice it
    {"one near-key pixel", true,
     [](int64_t i, int64_t odd) { return i == odd ? RowCell{0x0000FF01u, true} : RowCell{KeyVariant(i), false}; }},
    {"one black pixel", true,
     [](int64_t i, int64_t odd) { return i == odd ? RowCell{0xFF000000u, true} : RowCell{KeyVariant(i), false}; }},
    {"key every third pixel", false,
     [](int64_t i, int64_t) {
         return i % 3 == 0 ? RowCell{KeyVariant(i), false} : RowCell{0x01000000u | (uint32_t)i, true};
     }},
};

// Every path copies exactly the non-key pixels of the run, all 32 bits of them, and touches nothing else.
TEST_P(PixelRows, CopiesExactlyTheNonKeyPixels)
{
    for (const RowPattern &pattern : ROW_PATTERNS) {
        for (int64_t count = 0; count <= 150; count++) {
            for (int64_t odd = 0; odd < (pattern.oddMoves ? count : 1); odd++) {
                // Source and destination start at different places within a step.
                int64_t offset = (count + odd) % 8;
                GuardedRow from(count + 8, 0x3C000000);
                for (int64_t i = 0; i < count; i++)
                    from.Run(offset / 2)[i] = pattern.cell(i, odd).pixel;
                GuardedRow to(count + 8, 0x5A000000);
                const std::vector<uint32_t> before = to.pixels;
                path->copyKeyed(to.Run(offset), from.Run(offset / 2), count, KEY_GREEN);
                for (size_t i = 0; i < to.pixels.size(); i++) {
                    int64_t place = (int64_t)i - GuardedRow::GUARD - offset;
                    uint32_t expected = before[i];
                    if (place >= 0 && place < count && pattern.cell(place, odd).copied)
                        expected = pattern.cell(place, odd).pixel;
                    ASSERT_EQ(to.pixels[i], expected)
                        << pattern.name << ": count " << count << " odd " << odd << " at " << place;
                }
            }
        }
    }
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
                             CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, 0, SPRITE_FACE);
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
