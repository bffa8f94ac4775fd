// The simulator's picture encoding under address-space limits: memory refused is a false, never a crash.
#include <gtest/gtest.h>
#include <stdio.h>
#include <string.h>
#include <sys/resource.h>

#include <vector>

#include "test_winmain_child.h"
#include "tools/sim/png.h"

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

}  // namespace
