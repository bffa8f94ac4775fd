// The icon tool: the ship drawn into transparent squares at every size, and the Windows icon file's layout.
#include <gtest/gtest.h>
#include <math.h>
#include <stdlib.h>
#include <png.h>
#include <string.h>

#include <algorithm>
#include <vector>

#include "tools/icon/ico_file.h"
#include "tools/icon/icon_image.h"
#include "tools/icon/maskable_icon.h"
#include "tools/icon/ship_sprite.h"

static const uint32_t BLACK = 0x000000;

// A 10x4 sprite whose ink is a 3x2 block at (2, 1).
static IconImage Fixture(void)
{
    IconImage sprite;
    sprite.width = 10;
    sprite.height = 4;
    sprite.pixels.assign(40, ICON_WHITE);
    for (int32_t y = 1; y <= 2; y++) {
        for (int32_t x = 2; x <= 4; x++)
            sprite.pixels[(size_t)y * 10 + x] = BLACK;
    }
    return sprite;
}

static uint32_t Alpha(uint32_t pixel)
{
    return pixel >> 24;
}

// Solid black: the ship's strokes.
static bool Dark(uint32_t pixel)
{
    return Alpha(pixel) >= 200 && (pixel & 0xFF) < 64;
}

struct Box {
    int32_t left, top, right, bottom;
};

// The smallest box around the pixels that are not wholly transparent.
static Box Visible(const IconImage &icon)
{
    Box box = {icon.width, icon.height, -1, -1};
    for (int32_t y = 0; y < icon.height; y++) {
        for (int32_t x = 0; x < icon.width; x++) {
            if (Alpha(icon.pixels[(size_t)y * icon.width + x]) == 0)
                continue;
            box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x), std::max(box.bottom, y)};
        }
    }
    return box;
}

// Every size the desktops and the Windows icon ask for: a transparent square around the ship, centred
// within its margin; the strokes black and ringed by white, so that no stroke pixel touches the background
// and the ship reads on a dark panel as on a light one; at 48 px and up, strokes several pixels wide.
TEST(ShipIcon, TransparentAroundThickRingedStrokesAtEverySize)
{
    IconImage sprite = DrawShipSprite();
    for (int32_t size : {16, 24, 32, 48, 64, 128, 256}) {
        SCOPED_TRACE(size);
        IconImage icon;
        ASSERT_TRUE(MakeSquareIcon(sprite, size, icon));
        ASSERT_EQ(icon.width, size);
        ASSERT_EQ(icon.height, size);
        Box box = Visible(icon);
        // the small sizes use the whole square
        int32_t margin = size <= 24 ? 0 : size / 16;
        EXPECT_GE(box.left, margin);
        EXPECT_LE(box.right, size - 1 - margin);
        EXPECT_LE(abs(box.left - (size - 1 - box.right)), 1) << "centred across";
        EXPECT_LE(abs(box.top - (size - 1 - box.bottom)), 1) << "centred down";
        EXPECT_GT(box.right - box.left + 1, size * 3 / 4) << "the ship spans the square";
        EXPECT_EQ(Alpha(icon.pixels[0]), 0u);
        EXPECT_EQ(Alpha(icon.pixels[(size_t)size / 2]), 0u) << "top middle";
        int dark = 0, solid = 0;
        for (int32_t y = 1; y < size - 1; y++) {
            for (int32_t x = 1; x < size - 1; x++) {
                const uint32_t *p = &icon.pixels[(size_t)y * size + x];
                if (!Dark(*p))
                    continue;
                dark++;
                for (const uint32_t *n : {p - 1, p + 1, p - size, p + size})
                    ASSERT_NE(Alpha(*n), 0u) << "stroke against the background at " << x << "," << y;
                solid += Dark(p[-1]) && Dark(p[1]) && Dark(p[-size]) && Dark(p[size]);
            }
        }
        EXPECT_GT(dark, 0);
        if (size >= 48) {
            EXPECT_GT(solid * 3, dark) << "strokes one or two pixels thin";
        }
    }
}

// The pixels light and opaque that no path through light pixels (side to side) leads out of the dark
// strokes from: the holes of the ship's characters, such as the ring's.
static int EnclosedLightPixels(const IconImage &icon)
{
    int32_t size = icon.width;
    auto light = [&](int32_t x, int32_t y) { return !Dark(icon.pixels[(size_t)y * size + x]); };
    std::vector<bool> reached((size_t)size * size, false);
    std::vector<int32_t> stack;
    for (int32_t y = 0; y < size; y++)
        for (int32_t x = 0; x < size; x++)
            if (Alpha(icon.pixels[(size_t)y * size + x]) == 0)
                stack.push_back(y * size + x);
    while (!stack.empty()) {
        int32_t at = stack.back(), x = at % size, y = at / size;
        stack.pop_back();
        if (reached[(size_t)at] || !light(x, y))
            continue;
        reached[(size_t)at] = true;
        if (x > 0)
            stack.push_back(at - 1);
        if (x < size - 1)
            stack.push_back(at + 1);
        if (y > 0)
            stack.push_back(at - size);
        if (y < size - 1)
            stack.push_back(at + size);
    }
    int enclosed = 0;
    for (int32_t y = 0; y < size; y++)
        for (int32_t x = 0; x < size; x++)
            enclosed += light(x, y) && !reached[(size_t)y * size + x];
    return enclosed;
}

// At the sizes of menus and title bars the ship is not a strip or a blob: its strokes stand a good part of
// the square high, leave more light than dark between them, and the ring keeps its hole.
TEST(ShipIcon, SmallSizesTallOpenAndRinged)
{
    IconImage sprite = DrawShipSprite();
    for (int32_t size : {16, 24}) {
        SCOPED_TRACE(size);
        IconImage icon;
        ASSERT_TRUE(MakeSquareIcon(sprite, size, icon));
        Box ink = {size, size, -1, -1};
        int dark = 0;
        for (int32_t y = 0; y < size; y++)
            for (int32_t x = 0; x < size; x++)
                if (Dark(icon.pixels[(size_t)y * size + x])) {
                    ink = {std::min(ink.left, x), std::min(ink.top, y), std::max(ink.right, x), std::max(ink.bottom, y)};
                    dark++;
                }
        int32_t width = ink.right - ink.left + 1, height = ink.bottom - ink.top + 1;
        EXPECT_GE(height * 8, size * 3) << "the strokes stand " << height << " px high";
        EXPECT_LT(dark * 2, width * height) << dark << " dark pixels in " << width << "x" << height;
        EXPECT_GE(EnclosedLightPixels(icon), 4) << "the ring's hole";
    }
}

TEST(SquareIcon, RefusesWhatCannotBeAnIcon)
{
    IconImage icon;
    EXPECT_FALSE(MakeSquareIcon(Fixture(), 2, icon)) << "no room left inside the ring";
    EXPECT_FALSE(MakeSquareIcon(Fixture(), 0, icon));
    IconImage blank = Fixture();
    blank.pixels.assign(blank.pixels.size(), ICON_WHITE);
    EXPECT_FALSE(MakeSquareIcon(blank, 64, icon)) << "no ink";
    ASSERT_TRUE(MakeSquareIcon(Fixture(), 16, icon));
    EXPECT_TRUE(Dark(icon.pixels[8 * 16 + 8])) << "the block's middle";
}

TEST(ShipIcon, TheGamesSpriteDrawnBlackOnWhite)
{
    IconImage sprite = DrawShipSprite();
    int32_t left = sprite.width, right = -1;
    for (int32_t y = 0; y < sprite.height; y++) {
        for (int32_t x = 0; x < sprite.width; x++) {
            uint32_t pixel = sprite.pixels[(size_t)y * sprite.width + x];
            ASSERT_TRUE(pixel == BLACK || pixel == ICON_WHITE) << std::hex << pixel;
            if (pixel == BLACK) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    // Three 16 px cells: the ink lies within them.
    EXPECT_GE(left, 0);
    EXPECT_LT(right, 48);
    EXPECT_GT(right - left + 1, 32);
}

static uint32_t Read32(const std::vector<uint8_t> &data, size_t at)
{
    return data[at] | data[at + 1] << 8 | data[at + 2] << 16 | (uint32_t)data[at + 3] << 24;
}

static uint16_t Read16(const std::vector<uint8_t> &data, size_t at)
{
    return (uint16_t)(data[at] | data[at + 1] << 8);
}

static IconImage Gradient(int32_t size)
{
    IconImage image;
    image.width = size;
    image.height = size;
    for (int32_t y = 0; y < size; y++) {
        for (int32_t x = 0; x < size; x++)
            // The first column wholly transparent, the rest partly.
            image.pixels.push_back((x == 0 ? 0 : (uint32_t)(0x80 | y) << 24) |
                                   ((uint32_t)(x << 16 | y << 8 | (x ^ y)) & 0xFFFFFF));
    }
    return image;
}

TEST(IcoFile, DirectoryBitmapsAndPngAsWindowsReadsThem)
{
    std::vector<IconImage> images = {Gradient(48), Gradient(256)};
    std::vector<uint8_t> ico;
    ASSERT_TRUE(EncodeIco(images, ico));
    ASSERT_GE(ico.size(), 6u + 2 * 16);
    EXPECT_EQ(Read16(ico, 0), 0);
    EXPECT_EQ(Read16(ico, 2), 1) << "type 1: icon";
    ASSERT_EQ(Read16(ico, 4), 2);

    // Entry 0: 48 px, a bitmap of twice the height (colours, then the mask), rows bottom-up.
    const uint8_t *entry = &ico[6];
    EXPECT_EQ(entry[0], 48);
    EXPECT_EQ(entry[1], 48);
    EXPECT_EQ(Read16(ico, 6 + 6), 32) << "bits per pixel";
    uint32_t size0 = Read32(ico, 6 + 8), offset0 = Read32(ico, 6 + 12);
    EXPECT_EQ(offset0, 6u + 2 * 16);
    // Header, colours, and a mask of 48 rows of 8 bytes (48 bits padded to 64).
    EXPECT_EQ(size0, 40u + 48 * 48 * 4 + 48 * 8);
    EXPECT_EQ(Read32(ico, offset0 + 4), 48u);
    EXPECT_EQ(Read32(ico, offset0 + 8), 96u);
    size_t colours = offset0 + 40;
    // The first stored row is the bottom one, with its alpha.
    EXPECT_EQ(Read32(ico, colours + 5 * 4), images[0].pixels[47 * 48 + 5]);
    EXPECT_EQ(Read32(ico, colours + (47 * 48 + 7) * 4), images[0].pixels[7]);
    // The mask: the first column's bit set in every row (transparent), none other.
    for (size_t row = 0; row < 48; row++) {
        size_t at = colours + 48 * 48 * 4 + row * 8;
        ASSERT_EQ(ico[at], 0x80) << row;
        for (size_t i = 1; i < 8; i++)
            ASSERT_EQ(ico[at + i], 0) << row;
    }
    EXPECT_EQ(colours + 48 * 48 * 4 + 48 * 8, offset0 + size0);

    // Entry 1: 256 px, written as 0, stored as a PNG of the same pixels.
    EXPECT_EQ(ico[6 + 16], 0);
    EXPECT_EQ(ico[6 + 16 + 1], 0);
    uint32_t size1 = Read32(ico, 6 + 16 + 8), offset1 = Read32(ico, 6 + 16 + 12);
    EXPECT_EQ(offset1, offset0 + size0);
    ASSERT_EQ(offset1 + size1, ico.size());
    png_image png;
    memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_memory(&png, &ico[offset1], size1));
    png.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(png));
    ASSERT_TRUE(png_image_finish_read(&png, nullptr, rgba.data(), 0, nullptr));
    ASSERT_EQ(png.width, 256u);
    for (size_t i = 0; i < images[1].pixels.size(); i++) {
        const uint8_t *p = &rgba[4 * i];
        uint32_t pixel = (uint32_t)p[3] << 24 | (uint32_t)p[0] << 16 | p[1] << 8 | p[2];
        ASSERT_EQ(pixel, images[1].pixels[i]) << i;
    }
}

// The sizes an installed web page asks for: the ship spans its square there as at the desktop's sizes.
TEST(ShipIcon, SpansTheWebPagesSizes)
{
    IconImage sprite = DrawShipSprite();
    for (int32_t size : {192, 512}) {
        SCOPED_TRACE(size);
        IconImage icon;
        ASSERT_TRUE(MakeSquareIcon(sprite, size, icon));
        Box box = Visible(icon);
        EXPECT_GE(box.left, size / 16);
        EXPECT_GT(box.right - box.left + 1, size * 3 / 4);
    }
}

// A launcher may cut a maskable icon to a circle: the square is opaque, the ship wholly inside the safe
// circle and as large as it allows (its corners near the circle), black strokes ringed in white on the dark
// background.
TEST(MaskableIcon, OpaqueWithTheShipInsideTheSafeCircle)
{
    const uint32_t background = 0x111111;
    IconImage sprite = DrawShipSprite();
    for (int32_t size : {48, 192}) {
        SCOPED_TRACE(size);
        IconImage icon;
        ASSERT_TRUE(MakeMaskableIcon(sprite, size, background, icon));
        ASSERT_EQ(icon.width, size);
        ASSERT_EQ(icon.height, size);
        double radius = size * 0.4, farthest = 0;
        int dark = 0, white = 0;
        for (int32_t y = 0; y < size; y++) {
            for (int32_t x = 0; x < size; x++) {
                uint32_t pixel = icon.pixels[(size_t)y * size + x];
                ASSERT_EQ(Alpha(pixel), 255u) << x << "," << y;
                if ((pixel & 0xFFFFFF) == background)
                    continue;
                double dx = std::max(fabs(x - size / 2.0), fabs(x + 1 - size / 2.0));
                double dy = std::max(fabs(y - size / 2.0), fabs(y + 1 - size / 2.0));
                farthest = std::max(farthest, sqrt(dx * dx + dy * dy));
                dark += (pixel & 0xFF) < 32;
                white += (pixel & 0xFF) > 224;
            }
        }
        EXPECT_LE(farthest, radius);
        EXPECT_GT(farthest, radius * 0.9) << "the ship as large as the circle allows";
        EXPECT_GT(dark, 0);
        EXPECT_GT(white, 0) << "the white ring";
    }
    IconImage blank = Fixture(), icon;
    blank.pixels.assign(blank.pixels.size(), ICON_WHITE);
    EXPECT_FALSE(MakeMaskableIcon(blank, 64, background, icon)) << "no ink";
}
