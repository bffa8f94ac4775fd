// Text drawn from the baked glyph table, as the browser build draws it: the same frames as the FreeType
// build's simulator, no glyph missing over a sweep of play, and characters outside the table left blank.
#include <gtest/gtest.h>
#include <png.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <filesystem>
#include <initializer_list>
#include <set>
#include <string>
#include <vector>

#include "applib/names.h"
#include "applib/renderer.h"
#include "applib/surface.h"
#include "game/game.h"
#include "game/state_list.h"
#include "platform/core/text_glyphs.h"
#include "platform/win32.h"
#include "tools/sim/hold_keys.h"


// The keys of the compared run, as a simulator keys file and as frames here: each held from its frame.
static const struct {
    // Rows must ascend by frame and start at 0, since HoldKeysAt takes the last row whose frame
    // has been reached.
    int frame;
    // Written to the simulator's keys file, while the flags beside it drive this process. Both
    // must name the same keys: "LDS" goes with left, down and space.
    const char *keys;
    bool left, right, up, down, space;
} KEY_SCHEDULE[] = {
    {0, "RS", false, true, false, false, true},
    {90, "US", false, false, true, false, true},
    {200, "LDS", true, false, false, true, true},
    {420, "S", false, false, false, false, true},
};

// Must ascend: the replay loop waits for one entry at a time and ends only after matching the
// last, so a smaller number after a larger one would never be met.
static const int COMPARED_FRAMES[] = {0, 150, 700, 1800};

// Fills pixels with 0xRRGGBB values, top row first, the form the frame comparison needs. Returns
// false if libpng can't open or decode the file.
static bool ReadPng(const std::string &path, std::vector<uint32_t> &pixels, int &width, int &height)
{
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return false;
    // Asks libpng for three 8-bit channels whatever the file stores; PNG_IMAGE_SIZE depends on it,
    // so it is set before the buffer is sized.
    image.format = PNG_FORMAT_RGB;
    std::vector<unsigned char> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr))
        return false;
    width = (int)image.width;
    height = (int)image.height;
    pixels.resize((size_t)width * height);
    for (size_t i = 0; i < pixels.size(); i++)
        pixels[i] = (uint32_t)rgb[i * 3] << 16 | (uint32_t)rgb[i * 3 + 1] << 8 | rgb[i * 3 + 2];
    return true;
}

// Turns the schedule into the keys held at one frame. Frame 150 has passed the row at 90 but not
// the one at 200, so up and space are held.
static void HoldKeysAt(int frame)
{
    int row = 0;
    for (int i = 0; i < (int)(sizeof KEY_SCHEDULE / sizeof KEY_SCHEDULE[0]); i++)
        if (KEY_SCHEDULE[i].frame <= frame)
            row = i;
    // One slot for each of the five flags, so a row with all of them set still fits.
    int held[5];
    size_t count = 0;
    if (KEY_SCHEDULE[row].left)
        held[count++] = VK_LEFT;
    if (KEY_SCHEDULE[row].right)
        held[count++] = VK_RIGHT;
    if (KEY_SCHEDULE[row].up)
        held[count++] = VK_UP;
    if (KEY_SCHEDULE[row].down)
        held[count++] = VK_DOWN;
    if (KEY_SCHEDULE[row].space)
        held[count++] = VK_SPACE;
    HoldKeys(held, count);
}

// The simulator runs first as a separate program and saves its pictures. The game is then replayed
// in this process with the same seed and keys, and compared pixel by pixel at the chosen frames.
TEST(TextTable, FramesAreTheFreeTypeSimulatorsFrames)
{
    char folderPattern[] = "/tmp/vekmora-table-XXXXXX";
    ASSERT_NE(mkdtemp(folderPattern), nullptr);
    std::string folder = folderPattern;
    std::string keysPath = folder + "/run.keys";
    FILE *keys = fopen(keysPath.c_str(), "w");
    ASSERT_NE(keys, nullptr);
    for (const auto &change : KEY_SCHEDULE)
        fprintf(keys, "%d %s\n", change.frame, change.keys);
    fclose(keys);
    // Frames count from 0, so 1801 of them are needed to reach the last compared frame, 1800. Seed
    // and keys must match the replay below.
    std::string command = std::string("'") + VEKMORA_SIM + "' --frames 1801 --seed 1 --keys '" + keysPath + "'";
    for (int frame : COMPARED_FRAMES)
        command += " --png " + std::to_string(frame) + ":'" + folder + "/" + std::to_string(frame) + ".png'";
    ASSERT_EQ(system(command.c_str()), 0) << command;

    InitRenderer(nullptr);
    StartGameOnce();
    SeedRandom(1);
    size_t next = 0;
    for (int frame = 0; next < sizeof COMPARED_FRAMES / sizeof COMPARED_FRAMES[0]; frame++) {
        // The counter equals the loop index before the frame runs, so the picture for frame 0 is
        // taken after the first RunGameFrame.
        ASSERT_EQ(frameCount, frame);
        // Every frame starts white, which is also what the ink count below takes as empty.
        FillSurface(backBuffer, 0xFFFFFF);
        HoldKeysAt(frame);
        RunGameFrame();
        if (frame != COMPARED_FRAMES[next])
            continue;
        next++;
        std::vector<uint32_t> expected;
        int width = 0, height = 0;
        ASSERT_TRUE(ReadPng(folder + "/" + std::to_string(frame) + ".png", expected, width, height)) << frame;
        ASSERT_EQ(width, backBuffer.width);
        ASSERT_EQ(height, backBuffer.height);
        int differing = 0, ink = 0;
        for (int y = 0; y < height; y++)
            for (int x = 0; x < width; x++) {
                // The back buffer is bottom-up, the picture top-down.
                uint32_t ours = backBuffer.bits[(size_t)(height - 1 - y) * width + x] & 0xFFFFFF;
                differing += ours != expected[(size_t)y * width + x];
                ink += ours != 0xFFFFFF;
            }
        EXPECT_EQ(differing, 0) << "frame " << frame;
        // Two blank pictures would also have no differing pixels, so something must have been
        // drawn.
        EXPECT_GT(ink, 0) << "frame " << frame;
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

// Every glyph text output looks up passes through here (the test is linked with the table's TextGlyph
// wrapped), so a character the game draws that the table lacks is seen, whatever sprite it is in.
extern "C" const FontGlyph *__real__Z9TextGlyphiPKhi(int size, const unsigned char *bytes, int length);
static std::set<unsigned> missedCodes;
extern "C" const FontGlyph *__wrap__Z9TextGlyphiPKhi(int size, const unsigned char *bytes, int length)
{
    const FontGlyph *glyph = __real__Z9TextGlyphiPKhi(size, bytes, length);
    // The space has no ink and may stay out.
    if (!glyph && !(length == 1 && bytes[0] == ' '))
        missedCodes.insert(TextGlyphCode(bytes, length));
    return glyph;
}

// Runs of play as the simulator sweeps them, past the last level change, firing and touring the field:
// every sprite drawn, enemies of every kind, the children and the counters' digits among them, finds each
// of its characters in the table.
TEST(TextTable, EverySpriteOfASweepFindsItsGlyphs)
{
    static const struct {
        int frame;
        std::initializer_list<int> keys;
    } TOUR[] = {
        {0, {VK_SPACE}},
        {300, {VK_RIGHT, VK_SPACE}},
        {420, {VK_DOWN, VK_SPACE}},
        {600, {VK_LEFT, VK_UP, VK_SPACE}},
        {900, {VK_UP}},
        {1000, {VK_RIGHT, VK_DOWN, VK_SPACE}},
        {1300, {VK_SPACE}},
    };
    static const int TOUR_LENGTH = 1500;
    static const uint32_t SEEDS[] = {1, 1234567, 3735928559u};
    InitRenderer(nullptr);
    std::set<Behaviour> kindsSeen;
    missedCodes.clear();
    for (uint32_t seed : SEEDS) {
        // a new run: the whole state cleared, so the game starts again and is then seeded
#define ZERO_STATE(name) memset(&name, 0, sizeof name);
        GAME_STATE_EACH(ZERO_STATE)
#undef ZERO_STATE
        StartGameOnce();
        SeedRandom(seed);
        for (int frame = 0; frame < 11000; frame++) {
            for (const auto &change : TOUR)
                if (change.frame == frame % TOUR_LENGTH)
                    HoldKeys(change.keys);
            FillSurface(backBuffer, 0xFFFFFF);
            RunGameFrame();
            for (int i = 0; i < POOL_SIZE; i++)
                if (enemies[i].alive)
                    kindsSeen.insert(behaviours[i]);
        }
    }
    EXPECT_EQ(kindsSeen.size(), 11u) << "the sweep did not meet every kind of enemy";
    std::string missed;
    for (unsigned code : missedCodes) {
        char hex[16];
        snprintf(hex, sizeof hex, " 0x%X", code);
        missed += hex;
    }
    EXPECT_TRUE(missedCodes.empty()) << "characters drawn but not in the table:" << missed;
}

TEST(TextTable, CharactersOutsideTheTableDrawNothing)
{
    // The closing "2" is a separate literal where a hex escape comes before it, since the escape
    // would otherwise take the digit in: \x9F2 is one escape.
    struct Case {
        const char *name;
        // One character the game never draws between two it does.
        const char *text;
        // Also gives the width of the gap, at 8 pixels a byte.
        int outsideBytes;
    } cases[] = {
        {"a kanji", "1\x88\x9F" "2", 2},
        {"a hiragana", "1\x82\xA0" "2", 2},
        {"a half-width katakana", "1\xB1" "2", 1},
        {"a Latin capital", "1Q2", 1},
    };
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = 64;
    // A negative height puts the top row first in memory. The longest text, four bytes, covers 32
    // of the 64 pixels.
    info.bmiHeader.biHeight = -16;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void *memory = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &memory, nullptr, 0);
    ASSERT_NE(bitmap, nullptr);
    uint32_t *bits = (uint32_t *)memory;
    HDC dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, bitmap);
    HFONT font = CreateFontA(16, 8, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, SHIFTJIS_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, 0, SPRITE_FACE);
    ASSERT_NE(font, nullptr);
    SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    int size = TextFindSize(SPRITE_FACE, 16, 8);
    for (const Case &c : cases) {
        // The character must really be absent, or the comparison below would say nothing about
        // missing glyphs.
        ASSERT_EQ(TextGlyph(size, (const unsigned char *)c.text + 1, c.outsideBytes), nullptr) << c.name;
        std::vector<uint32_t> drawn(64 * 16), expected(64 * 16);
        // Both pictures use the same bitmap in turn, so each pass clears it to white and copies
        // the result out before the next.
        for (std::vector<uint32_t> *picture : {&drawn, &expected}) {
            for (int i = 0; i < 64 * 16; i++)
                bits[i] = 0xFFFFFF;
            if (picture == &drawn) {
                TextOutA(dc, 0, 0, c.text, (int)strlen(c.text));
            } else {
                TextOutA(dc, 0, 0, "1", 1);
                // Places the second digit where it lands if the missing character still takes its
                // width: x = 24 after a double-byte character, 16 after a single-byte one.
                TextOutA(dc, 8 + 8 * c.outsideBytes, 0, "2", 1);
            }
            memcpy(picture->data(), bits, 64 * 16 * sizeof(uint32_t));
        }
        int ink = 0;
        for (uint32_t pixel : expected)
            ink += pixel != 0xFFFFFF;
        // Equal pictures prove nothing if the digits themselves left no ink.
        EXPECT_GT(ink, 0) << c.name;
        EXPECT_EQ(drawn, expected) << c.name;
    }
    // The context goes first, because the font and bitmap are still selected into it and GDI
    // objects should not be deleted while selected.
    DeleteDC(dc);
    DeleteObject(font);
    DeleteObject(bitmap);
}
