// Text sprites: glyphs black and inside their cells, the 80-byte cut, clipping, numbers, nothing before the renderer.
#include <gtest/gtest.h>
#include <stdint.h>
#include <string.h>

#include <string>
#include <vector>

#include "applib/applib.h"
#include "applib/renderer.h"

namespace {

const int32_t WIDTH = 640;
const int32_t HEIGHT = 480;

// Background that is neither white, black nor key green, and differs from pixel to pixel.
uint32_t Pattern(int32_t px, int32_t py)
{
    return 0x00400000u | (uint32_t)(py * 7 + px * 3) % 0x10000u;
}

uint32_t &Pixel(int32_t px, int32_t py)
{
    return backBuffer.bits[(HEIGHT - 1 - py) * WIDTH + px];
}

class Sprite : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!presentReady)
            InitRenderer(nullptr);
        ASSERT_NE(backBuffer.bits, nullptr);
        ASSERT_NE(textStrip.dc, nullptr);
    }

    static void FillPattern()
    {
        for (int32_t py = 0; py < HEIGHT; py++)
            for (int32_t px = 0; px < WIDTH; px++)
                Pixel(px, py) = Pattern(px, py);
    }

    // The back buffer, top row first.
    static std::vector<uint32_t> Snapshot()
    {
        std::vector<uint32_t> image((size_t)WIDTH * HEIGHT);
        for (int32_t py = 0; py < HEIGHT; py++)
            for (int32_t px = 0; px < WIDTH; px++)
                image[(size_t)py * WIDTH + px] = Pixel(px, py);
        return image;
    }

    // The back buffer after one DrawSprite onto white.
    static std::vector<uint32_t> Drawn(const char *text, int32_t x, int32_t y)
    {
        FillSurface(backBuffer, 0xFFFFFF);
        DrawSprite(text, x, y);
        return Snapshot();
    }
};

struct GlyphCase {
    const char *name;
    const char *text;
    int32_t x;
    int32_t y;
    // Each cell's width in pixels, in order; a cell must hold at least one black pixel.
    std::vector<int32_t> cells;
};

// Changed pixels are black and lie inside the sprite's cells; each cell shows its glyph; the rest is untouched.
TEST_F(Sprite, GlyphsAreBlackAndInsideTheirCells)
{
    const GlyphCase cases[] = {
        {"ascii", "AZ09", 100, 200, {8, 8, 8, 8}},
        {"player ship", "\x81\x51\x84\x4C\x81\x9B", 17, 33, {16, 16, 16}},
        {"mixed", "x\x81\x9By", 0, 0, {8, 16, 8}},
        {"at the corner", "W", 632, 464, {8}},
    };
    for (const GlyphCase &c : cases) {
        SCOPED_TRACE(c.name);
        FillPattern();
        DrawSprite(c.text, c.x, c.y);
        int32_t width = 0;
        for (int32_t cell : c.cells)
            width += cell;
        ASSERT_EQ(width, 8 * (int32_t)strlen(c.text));

        std::vector<int> blackPerCell(c.cells.size());
        for (int32_t py = 0; py < HEIGHT; py++) {
            for (int32_t px = 0; px < WIDTH; px++) {
                uint32_t pixel = Pixel(px, py);
                if (pixel == Pattern(px, py))
                    continue;
                ASSERT_EQ(pixel, 0u) << "colour at (" << px << ", " << py << ")";
                ASSERT_TRUE(px >= c.x && px < c.x + width && py >= c.y && py < c.y + 16)
                    << "outside the cells at (" << px << ", " << py << ")";
                int32_t left = c.x;
                for (size_t i = 0; i < c.cells.size(); i++) {
                    if (px < left + c.cells[i]) {
                        blackPerCell[i]++;
                        break;
                    }
                    left += c.cells[i];
                }
            }
        }
        for (size_t i = 0; i < blackPerCell.size(); i++)
            EXPECT_GT(blackPerCell[i], 0) << "cell " << i << " is empty";
    }
}

TEST_F(Sprite, EmptyTextLeavesTheBackBufferUnchanged)
{
    FillPattern();
    std::vector<uint32_t> before = Snapshot();
    DrawSprite("", 10, 10);
    EXPECT_EQ(Snapshot(), before);
}

// The strip is refilled for every sprite: a long sprite leaves nothing behind for the next, short one.
TEST_F(Sprite, EachSpriteStartsFromACleanStrip)
{
    DrawSprite("WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW", 0, 300);
    std::vector<uint32_t> alone = Drawn("i", 0, 100);
    for (int32_t py = 0; py < HEIGHT; py++)
        for (int32_t px = 0; px < WIDTH; px++)
            if (alone[(size_t)py * WIDTH + px] != 0xFFFFFF) {
                ASSERT_TRUE(px < 8 && py >= 100 && py < 116) << "at (" << px << ", " << py << ")";
            }
}

// 79 half-width characters and then a full-width one: the cut after 80 bytes leaves its lead byte alone,
// which draws nothing, where the uncut text would reach into the last 8 columns.
TEST_F(Sprite, TextIsCutAfter80Bytes)
{
    std::string cut(79, 'A');
    cut += "\x81\x9B";
    std::vector<uint32_t> image = Drawn(cut.c_str(), 0, 0);
    int blackInLastCell = 0;
    int blackInCell78 = 0;
    for (int32_t py = 0; py < 16; py++) {
        for (int32_t px = 624; px < 640; px++) {
            bool black = image[(size_t)py * WIDTH + px] == 0;
            if (px >= 632)
                blackInLastCell += black;
            else
                blackInCell78 += black;
        }
    }
    EXPECT_EQ(blackInLastCell, 0);
    EXPECT_GT(blackInCell78, 0);

    // The full-width character itself does reach there when it starts at byte 78.
    std::string whole(78, 'A');
    whole += "\x81\x9B";
    image = Drawn(whole.c_str(), 0, 0);
    int blackInLastCells = 0;
    for (int32_t py = 0; py < 16; py++)
        for (int32_t px = 624; px < 640; px++)
            blackInLastCells += image[(size_t)py * WIDTH + px] == 0;
    EXPECT_GT(blackInLastCells, 0);

    // Hundreds of bytes draw what 80 do.
    std::string longText(300, 'M');
    EXPECT_EQ(Drawn(longText.c_str(), 0, 40), Drawn(longText.substr(0, 80).c_str(), 0, 40));
}

struct ClipCase {
    const char *name;
    const char *text;
    int32_t x;
    int32_t y;
};

// A sprite past an edge shows exactly the part of the same sprite drawn in full that falls on the buffer.
TEST_F(Sprite, ClipsAtTheEdges)
{
    const ClipCase cases[] = {
        {"x 600, 5 half-width cells", "ABCDEFGH", 600, 100},
        {"x 600, 2.5 full-width cells", "\x81\x9B\x81\x9B\x81\x9B\x81\x9B", 600, 100},
        {"y 470, top 10 rows", "ABCDEFGH", 100, 470},
        {"y -10, bottom 6 rows", "ABCDEFGH", 100, -10},
        {"x -20", "ABCDEFGH", -20, 100},
        {"far out", "ABCDEFGH", INT32_MIN, INT32_MAX},
    };
    const int32_t REFERENCE_X = 200;
    const int32_t REFERENCE_Y = 200;
    for (const ClipCase &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint32_t> reference = Drawn(c.text, REFERENCE_X, REFERENCE_Y);
        std::vector<uint32_t> clipped = Drawn(c.text, c.x, c.y);
        for (int32_t py = 0; py < HEIGHT; py++) {
            for (int32_t px = 0; px < WIDTH; px++) {
                int64_t rx = (int64_t)px - c.x + REFERENCE_X;
                int64_t ry = (int64_t)py - c.y + REFERENCE_Y;
                bool inSprite = rx >= REFERENCE_X && rx < REFERENCE_X + 640 && ry >= REFERENCE_Y && ry < REFERENCE_Y + 16;
                uint32_t expected = 0xFFFFFF;
                if (inSprite && rx < WIDTH && ry < HEIGHT)
                    expected = reference[(size_t)ry * WIDTH + (size_t)rx];
                ASSERT_EQ(clipped[(size_t)py * WIDTH + px], expected) << "at (" << px << ", " << py << ")";
            }
        }
    }
}

struct NumberCase {
    int32_t value;
    const char *text;
};

TEST_F(Sprite, NumbersAreDrawnInDecimal)
{
    const NumberCase cases[] = {
        {0, "0"}, {-5, "-5"}, {7, "7"}, {1234567890, "1234567890"}, {INT32_MAX, "2147483647"}, {INT32_MIN, "-2147483648"},
    };
    for (const NumberCase &c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<uint32_t> expected = Drawn(c.text, 380, 10);
        FillSurface(backBuffer, 0xFFFFFF);
        DrawNumber(c.value, 380, 10);
        EXPECT_EQ(Snapshot(), expected);
    }

    // -5 is a minus sign, then the digit 5 one cell on.
    FillSurface(backBuffer, 0xFFFFFF);
    DrawSprite("-", 380, 10);
    DrawSprite("5", 388, 10);
    std::vector<uint32_t> parts = Snapshot();
    EXPECT_EQ(Drawn("-5", 380, 10), parts);
    EXPECT_NE(Drawn("5", 380, 10), Drawn("-5", 380, 10));
}

// Before the renderer exists there is no strip: a sprite draws nothing, even onto a buffer that has pixels.
TEST_F(Sprite, NothingIsDrawnWithoutTheStrip)
{
    Surface savedStrip = textStrip;
    Surface savedBack = backBuffer;
    std::vector<uint32_t> pixels((size_t)WIDTH * HEIGHT, 0x00123456);
    backBuffer.bits = pixels.data();
    textStrip = Surface{};

    DrawSprite("ABC", 0, 0);
    DrawNumber(-5, 0, 20);

    textStrip = savedStrip;
    backBuffer = savedBack;
    for (uint32_t pixel : pixels)
        ASSERT_EQ(pixel, 0x00123456u);
}

}
