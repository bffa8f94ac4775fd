// The icon tool: the ship scaled by whole steps into squares, and the Windows icon file's layout.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <png.h>
#include <string.h>

#include <algorithm>
#include <vector>

#include "tools/icon/ico_file.h"
#include "tools/icon/icon_image.h"
#include "tools/icon/ship_sprite.h"

static const uint32_t BLACK = 0x000000;

struct InkBox {
    int32_t left, top, width, height;
};

static InkBox FindInk(const IconImage &image)
{
    int32_t left = image.width, top = image.height, right = -1, bottom = -1;
    for (int32_t y = 0; y < image.height; y++) {
        for (int32_t x = 0; x < image.width; x++) {
            if (image.pixels[(size_t)y * image.width + x] == ICON_WHITE)
                continue;
            left = std::min(left, x);
            top = std::min(top, y);
            right = std::max(right, x);
            bottom = std::max(bottom, y);
        }
    }
    return {left, top, right - left + 1, bottom - top + 1};
}

// A 10x4 sprite whose ink is a 3x2 block at (2, 1), each pixel its own colour.
static IconImage Fixture(void)
{
    IconImage sprite;
    sprite.width = 10;
    sprite.height = 4;
    sprite.pixels.assign(40, ICON_WHITE);
    uint32_t colour = 0x010203;
    for (int32_t y = 1; y <= 2; y++) {
        for (int32_t x = 2; x <= 4; x++)
            sprite.pixels[(size_t)y * 10 + x] = colour++;
    }
    return sprite;
}

TEST(SquareIcon, InkScaledByWholeStepsAndCentred)
{
    static const struct {
        int32_t size;
        InkBox ink;  // where the scaled ink lands
        int32_t scale;
    } CASES[] = {
        // 16 leaves 14 inside the margin of 1: scale 4 gives 12x8.
        {16, {2, 4, 12, 8}, 4},
        // 48 leaves 42 inside the margin of 3: scale 14 gives 42x28.
        {48, {3, 10, 42, 28}, 14},
        // Too small for the margin: the ink fills the square at scale 1.
        {3, {0, 0, 3, 2}, 1},
    };
    IconImage sprite = Fixture();
    for (const auto &c : CASES) {
        SCOPED_TRACE(c.size);
        IconImage icon;
        ASSERT_TRUE(MakeSquareIcon(sprite, c.size, icon));
        ASSERT_EQ(icon.width, c.size);
        ASSERT_EQ(icon.height, c.size);
        InkBox ink = FindInk(icon);
        EXPECT_EQ(ink.left, c.ink.left);
        EXPECT_EQ(ink.top, c.ink.top);
        EXPECT_EQ(ink.width, c.ink.width);
        EXPECT_EQ(ink.height, c.ink.height);
        // Each source pixel becomes a scale x scale square of its own colour: no smoothing.
        for (int32_t y = 0; y < ink.height; y++) {
            for (int32_t x = 0; x < ink.width; x++) {
                uint32_t expected = sprite.pixels[(size_t)(1 + y / c.scale) * 10 + 2 + x / c.scale];
                ASSERT_EQ(icon.pixels[(size_t)(ink.top + y) * c.size + ink.left + x], expected) << x << "," << y;
            }
        }
    }
}

TEST(SquareIcon, RefusesWhatCannotBeAnIcon)
{
    IconImage icon;
    EXPECT_FALSE(MakeSquareIcon(Fixture(), 2, icon)) << "ink 3 px wide in a 2 px square";
    IconImage blank = Fixture();
    blank.pixels.assign(blank.pixels.size(), ICON_WHITE);
    EXPECT_FALSE(MakeSquareIcon(blank, 64, icon)) << "no ink";
}

TEST(ShipIcon, TheGamesSpriteDrawnBlackOnWhite)
{
    IconImage sprite = DrawShipSprite();
    InkBox ink = FindInk(sprite);
    // Three 16 px cells: the ink lies within them.
    EXPECT_GE(ink.left, 0);
    EXPECT_LE(ink.left + ink.width, 48);
    EXPECT_GT(ink.width, 32);
    IconImage small, large;
    ASSERT_TRUE(MakeSquareIcon(sprite, 48, small));
    ASSERT_TRUE(MakeSquareIcon(sprite, 256, large));
    for (uint32_t pixel : large.pixels)
        ASSERT_TRUE(pixel == BLACK || pixel == ICON_WHITE) << std::hex << pixel;
    // 256 px leaves 224 inside the margin: the ship at four times its size, each glyph pixel a 4x4 block.
    InkBox big = FindInk(large);
    EXPECT_EQ(big.width, ink.width * 4);
    EXPECT_EQ(big.height, ink.height * 4);
    EXPECT_LE(abs(2 * big.left + big.width - 256), 1);
    for (int32_t y = 0; y < ink.height; y++) {
        for (int32_t x = 0; x < ink.width; x++) {
            uint32_t source = sprite.pixels[(size_t)(ink.top + y) * sprite.width + ink.left + x];
            ASSERT_EQ(large.pixels[(size_t)(big.top + 4 * y + 3) * 256 + big.left + 4 * x + 3], source);
        }
    }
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
            image.pixels.push_back((uint32_t)(x << 16 | y << 8 | (x ^ y)) & 0xFFFFFF);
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
    // The first stored row is the bottom one; alpha is opaque.
    EXPECT_EQ(Read32(ico, colours + 5 * 4), 0xFF000000 | images[0].pixels[47 * 48 + 5]);
    EXPECT_EQ(Read32(ico, colours + (47 * 48 + 7) * 4), 0xFF000000 | images[0].pixels[7]);
    for (size_t i = colours + 48 * 48 * 4; i < offset0 + size0; i++)
        ASSERT_EQ(ico[i], 0) << "mask bit set: transparent pixel";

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
    png.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(png));
    ASSERT_TRUE(png_image_finish_read(&png, nullptr, rgb.data(), 0, nullptr));
    ASSERT_EQ(png.width, 256u);
    for (size_t i = 0; i < images[1].pixels.size(); i++) {
        uint32_t pixel = (uint32_t)rgb[3 * i] << 16 | rgb[3 * i + 1] << 8 | rgb[3 * i + 2];
        ASSERT_EQ(pixel, images[1].pixels[i]) << i;
    }
}
