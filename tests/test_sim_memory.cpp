// The simulator's drawing under address-space limits: a font or a picture that memory refuses is said as
// such, and tried again, never a crash or a missing font.
#include <gtest/gtest.h>
#include <stdio.h>
#include <string.h>
#include <sys/resource.h>

#include <string>
#include <vector>

#include "platform/win32.h"
#include "test_winmain_child.h"
#include "tools/common/png.h"

namespace {

const int WIDTH = 640;
const int HEIGHT = 480;
// Past the most one encoding of a 640x480 picture takes; the sweep ends in room to spare.
const long SWEEP_KB = 6 * 1024;
const long STEP_KB = 64;

// White with scattered ink, as the game's frames are: the encoder's buffers grow many times over.
std::vector<uint32_t> ScatteredPicture(void)
{
    std::vector<uint32_t> pixels((size_t)WIDTH * HEIGHT, 0xFFFFFF);
    uint32_t state = 12345;
    for (uint32_t &pixel : pixels) {
        state = state * 1664525u + 1013904223u;
        if (state >> 28 == 0)
            pixel = state >> 8 & 0xFFFFFF;
    }
    return pixels;
}

long AddressSpaceKb(void)
{
    FILE *status = fopen("/proc/self/status", "r");
    long kb = -1;
    char line[256];
    while (status && fgets(line, sizeof line, status))
        if (sscanf(line, "VmSize: %ld kB", &kb) == 1)
            break;
    if (status)
        fclose(status);
    return kb;
}

struct Sweep {
    int refused;
    int encoded;
    int refusedNotEmpty;
    int encodedDifferent;
    bool limitsSet;
};

void EncodeUnderLimits(Sweep &out)
{
    std::vector<uint32_t> pixels = ScatteredPicture();
    std::vector<uint8_t> reference;
    std::vector<uint8_t> png;
    if (!EncodePng(pixels.data(), WIDTH, HEIGHT, true, reference))
        return;
    reference.shrink_to_fit();
    rlimit original;
    if (getrlimit(RLIMIT_AS, &original) != 0)
        return;
    out.limitsSet = true;
    long base = AddressSpaceKb();
    for (long extra = 0; extra <= SWEEP_KB; extra += STEP_KB) {
        png = std::vector<uint8_t>();
        rlimit limit = {(rlim_t)(base + extra) * 1024, original.rlim_max};
        out.limitsSet = out.limitsSet && setrlimit(RLIMIT_AS, &limit) == 0;
        bool encoded = EncodePng(pixels.data(), WIDTH, HEIGHT, true, png);
        out.limitsSet = out.limitsSet && setrlimit(RLIMIT_AS, &original) == 0;
        if (encoded) {
            out.encoded++;
            out.encodedDifferent += png != reference;
        } else {
            out.refused++;
            out.refusedNotEmpty += !png.empty();
        }
    }
}

// Every limit from none to spare up to room for it: each encoding is whole or refused, none crashes.
TEST(EncodePng, UnderEveryLimitIsWholeOrRefused)
{
    if (VEKMORA_SANITIZED)
        GTEST_SKIP() << "the sanitizers' shadow memory cannot live under an address-space limit";
    Sweep sweep{};
    ASSERT_TRUE(RunInChild(EncodeUnderLimits, sweep)) << "the encoder crashed under a limit";
    EXPECT_TRUE(sweep.limitsSet);
    EXPECT_GT(sweep.refused, 0) << sweep.encoded << " encoded";
    EXPECT_GT(sweep.encoded, 0);
    EXPECT_EQ(sweep.refusedNotEmpty, 0);
    EXPECT_EQ(sweep.encodedDifferent, 0);
}

HFONT CreateSpriteFont(void)
{
    return CreateFontA(16, 8, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, SHIFTJIS_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, 0, "\x82\x6C\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4E");
}

struct FontUnderLimit {
    bool limitSet;
    bool created;
    bool toldNoMemory;
    bool toldNoFont;
    DWORD lastError;
    bool createdAfter;
};

// The room the limit leaves above what the process has, for the child to try the font in.
long fontRoomKb;

void CreateFontUnderLimit(FontUnderLimit &out)
{
    rlimit original;
    getrlimit(RLIMIT_AS, &original);
    rlimit limit = {(rlim_t)(AddressSpaceKb() + fontRoomKb) * 1024, original.rlim_max};
    testing::internal::CaptureStderr();
    SetLastError(ERROR_SUCCESS);
    out.limitSet = setrlimit(RLIMIT_AS, &limit) == 0;
    HFONT font = CreateSpriteFont();
    out.lastError = GetLastError();
    setrlimit(RLIMIT_AS, &original);
    std::string said = testing::internal::GetCapturedStderr();
    out.created = font != nullptr;
    out.toldNoMemory = said.find("out of memory") != std::string::npos;
    out.toldNoFont = said.find("no Japanese Gothic font") != std::string::npos;
    // with the memory back, the font is there: a refusal is not kept as its answer
    HFONT after = font ? font : CreateSpriteFont();
    out.createdAfter = after != nullptr;
}

// The first font of a process, under limits from none to spare up to room for it: made, or refused for
// want of memory and said so (not as a missing font), and made once the memory is back.
TEST(CreateFontA, UnderEveryLimitIsMadeOrRefusedForMemory)
{
    if (VEKMORA_SANITIZED)
        GTEST_SKIP() << "the sanitizers' shadow memory cannot live under an address-space limit";
    int refused = 0;
    int created = 0;
    for (fontRoomKb = 0; fontRoomKb <= 16 * 1024; fontRoomKb += 512) {
        FontUnderLimit run{};
        ASSERT_TRUE(RunInChild(CreateFontUnderLimit, run)) << "crashed with " << fontRoomKb << " KB to spare";
        ASSERT_TRUE(run.limitSet);
        EXPECT_TRUE(run.createdAfter) << fontRoomKb << " KB: a refusal was kept as the font's answer";
        EXPECT_FALSE(run.toldNoFont) << fontRoomKb << " KB: memory refused was told as a missing font";
        if (run.created) {
            created++;
            continue;
        }
        refused++;
        EXPECT_EQ(run.lastError, (DWORD)ERROR_NOT_ENOUGH_MEMORY) << fontRoomKb << " KB";
        EXPECT_TRUE(run.toldNoMemory) << fontRoomKb << " KB";
    }
    EXPECT_GT(refused, 0);
    EXPECT_GT(created, 0);
}

}  // namespace
