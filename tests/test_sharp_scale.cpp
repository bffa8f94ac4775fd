// The sharp scaler: every row path draws the same picture as the portable one (a path this processor does not
// run is skipped by name), and the portable one follows the rule (nearest neighbour to the next whole factor,
// then linear at pixel centres).
#include <gtest/gtest.h>
#include <math.h>

#include <string>
#include <tuple>
#include <vector>

#include "base/instruction_set.h"
#include "base/sharp_rows.h"
#include "base/sharp_scale.h"

namespace {

struct Case {
    const char *name;
    int width, height;
    // Values between the starts of the picture's rows; negative for rows that go up, as a bottom-up bitmap's
    // (the source's then go up too).
    int stride;
};

void PrintTo(const Case &size, std::ostream *out)
{
    *out << size.name;
}

std::vector<uint32_t> Noise(size_t count, uint32_t seed)
{
    std::vector<uint32_t> pixels(count);
    for (uint32_t &pixel : pixels) {
        seed = seed * 1664525u + 1013904223u;
        pixel = seed;
    }
    return pixels;
}

// The picture drawn with one path into a screen of |stride| x height; with changedRows (a flag per source
// row) over the screen as an earlier draw left it, else into a new screen, whose other pixels stay as they were.
std::vector<uint32_t> Draw(const SharpRowPath &path, const Case &size, const std::vector<uint32_t> &source,
                           const uint8_t *changedRows = nullptr, std::vector<uint32_t> screen = {})
{
    int across = abs(size.stride);
    if (screen.empty())
        screen.assign((size_t)across * size.height, 0x12345678u);
    SharpScale scale = {};
    EXPECT_TRUE(SharpScaleSetUp(&scale, 640, 480, size.width, size.height));
    uint32_t *first = screen.data() + (across - size.width) / 2;
    const uint32_t *top = source.data();
    ptrdiff_t sourceStride = 640;
    // Rows that go up on the screen come from a source whose rows go up too.
    std::vector<uint32_t> upward;
    if (size.stride < 0) {
        first += (ptrdiff_t)(size.height - 1) * across;
        for (int y = 479; y >= 0; y--)
            upward.insert(upward.end(), source.begin() + y * 640, source.begin() + (y + 1) * 640);
        top = upward.data() + 479 * 640;
        sourceStride = -640;
    }
    SharpScaleFrameOn(path, &scale, top, sourceStride, changedRows, first, size.stride);
    SharpScaleRelease(&scale);
    return screen;
}

// The index of the first pixel that differs, or the size when none does.
size_t FirstDifference(const std::vector<uint32_t> &got, const std::vector<uint32_t> &want)
{
    size_t first = 0;
    while (first < want.size() && got[first] == want[first])
        first++;
    return first;
}

const Case SIZES[] = {
    {"laptop", 1024, 768, 1366},  {"full_hd", 1440, 1080, 1920}, {"bottom_up", 1066, 800, -1280},
    {"one_more", 641, 481, 641},  {"same_size", 640, 480, 640},  {"twice", 1280, 960, 1280},
    {"ultra_hd", 2880, 2160, 3840}, {"odd", 1919, 1439, 1921},
};

int SharpRowPathCount()
{
    int count;
    SharpRowPaths(&count);
    return count;
}

const SharpRowPath &PortablePath()
{
    int count;
    return SharpRowPaths(&count)[count - 1];
}

// A picture size and one row path of this build, by its place in the list; a path this processor does not
// run is skipped by name.
class SharpScalePaths : public testing::TestWithParam<std::tuple<Case, int>> {
protected:
    void SetUp() override
    {
        int count;
        path = &SharpRowPaths(&count)[std::get<1>(GetParam())];
        if (!ProcessorRuns(path->needs))
            GTEST_SKIP() << path->name << ": this processor does not run it";
    }

    const Case &Size() const { return std::get<0>(GetParam()); }

    const SharpRowPath *path = nullptr;
};

std::string PathCaseName(const testing::TestParamInfo<std::tuple<Case, int>> &test)
{
    int count;
    return std::string(std::get<0>(test.param).name) + "_" + SharpRowPaths(&count)[std::get<1>(test.param)].name;
}

// Every path but the portable one, against it.
class SharpScaleFastPaths : public SharpScalePaths {};

TEST_P(SharpScaleFastPaths, DrawThePortablePicture)
{
    std::vector<uint32_t> source = Noise(640 * 480, 7);
    std::vector<uint32_t> want = Draw(PortablePath(), Size(), source);
    std::vector<uint32_t> got = Draw(*path, Size(), source);
    size_t first = FirstDifference(got, want);
    EXPECT_EQ(first, want.size()) << "differs first at screen pixel " << first;
}

INSTANTIATE_TEST_SUITE_P(Pictures, SharpScaleFastPaths,
                         testing::Combine(testing::ValuesIn(SIZES), testing::Range(0, SharpRowPathCount() - 1)),
                         PathCaseName);

// Drawn over the last frame's picture, with only the source rows that changed flagged, every path gives the
// picture the whole frame would; with none flagged it writes nothing. The rows picked include the first and
// the last, neighbours (a picture row that mixes two changed rows) and lone rows (mixed with unchanged ones).
TEST_P(SharpScalePaths, ChangedRowsGiveTheWholePicture)
{
    std::vector<uint32_t> before = Noise(640 * 480, 7);
    const std::vector<std::vector<int>> changes = {
        {0}, {479}, {1, 2}, {100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113, 114, 115},
        {3, 7, 240, 241, 300, 478}, {}};
    for (const std::vector<int> &rows : changes) {
        std::vector<uint32_t> after = before;
        uint8_t changed[480] = {};
        for (int y : rows) {
            changed[y] = 1;
            for (int x = 0; x < 640; x++)
                after[(size_t)y * 640 + x] ^= 0x00FFFFFFu - (uint32_t)x;
        }
        std::vector<uint32_t> last = Draw(*path, Size(), before);
        std::vector<uint32_t> got = Draw(*path, Size(), after, changed, last);
        std::vector<uint32_t> want = rows.empty() ? last : Draw(*path, Size(), after);
        size_t first = FirstDifference(got, want);
        EXPECT_EQ(first, want.size()) << rows.size() << " rows from " << (rows.empty() ? -1 : rows[0])
                                      << ": differs first at pixel " << first;
    }
}

INSTANTIATE_TEST_SUITE_P(Pictures, SharpScalePaths,
                         testing::Combine(testing::ValuesIn(SIZES), testing::Range(0, SharpRowPathCount())),
                         PathCaseName);

// The path chosen is the first this processor runs, and the list ends with one every processor runs.
TEST(SharpRowPaths, TheFastestRunsHereAndThePortableComesLast)
{
    int count;
    const SharpRowPath *paths = SharpRowPaths(&count);
    EXPECT_TRUE(ProcessorRuns(FastestSharpRowPath().needs));
    EXPECT_EQ(PortablePath().needs, INSTRUCTIONS_BASELINE);
    EXPECT_STREQ(PortablePath().name, "vectors");
    for (int i = 0; i < count && &paths[i] != &FastestSharpRowPath(); i++)
        EXPECT_FALSE(ProcessorRuns(paths[i].needs)) << paths[i].name << " runs here, faster than the one chosen";
}

// Where a picture pixel samples along an axis, worked out with real numbers: the two source pixels and the
// second's share.
void Sample(int index, int source, int picture, int *first, int *second, double *share)
{
    int factor = (picture + source - 1) / source;
    int enlarged = source * factor;
    double at = fmin(fmax((index + 0.5) * enlarged / picture - 0.5, 0.0), enlarged - 1.0);
    int low = (int)floor(at);
    *first = low / factor;
    *second = (low + 1 < enlarged ? low + 1 : low) / factor;
    *share = at - low;
}

TEST(SharpScale, PortablePictureFollowsTheRule)
{
    std::vector<uint32_t> source = Noise(640 * 480, 11);
    for (Case size : {Case{"laptop", 1024, 768, 1024}, Case{"wide", 1200, 900, 1200}}) {
        std::vector<uint32_t> picture = Draw(PortablePath(), size, source);
        int worstAt = -1;
        double worst = 0;
        for (int y = 0; y < size.height; y++) {
            int top, bottom;
            double down;
            Sample(y, 480, size.height, &top, &bottom, &down);
            for (int x = 0; x < size.width; x++) {
                int left, right;
                double across;
                Sample(x, 640, size.width, &left, &right, &across);
                for (int shift = 0; shift < 32; shift += 8) {
                    auto at = [&](int sx, int sy) { return (double)(source[sy * 640 + sx] >> shift & 0xFF); };
                    double want = (1 - down) * ((1 - across) * at(left, top) + across * at(right, top)) +
                                  down * ((1 - across) * at(left, bottom) + across * at(right, bottom));
                    double off = fabs((double)(picture[(size_t)y * size.width + x] >> shift & 0xFF) - want);
                    if (off > worst) {
                        worst = off;
                        worstAt = y * size.width + x;
                    }
                }
            }
        }
        // Weights of eight bits and a rounding on each axis.
        EXPECT_LE(worst, 1.5) << size.name << ": worst at picture pixel " << worstAt;
    }
}

TEST(SharpScale, WholeFactorsCopyPixels)
{
    std::vector<uint32_t> source = Noise(640 * 480, 3);
    std::vector<uint32_t> picture = Draw(FastestSharpRowPath(), Case{"twice", 1280, 960, 1280}, source);
    for (int y = 0; y < 960; y++)
        for (int x = 0; x < 1280; x++)
            ASSERT_EQ(picture[(size_t)y * 1280 + x], source[(y / 2) * 640 + x / 2]) << x << "," << y;
}

TEST(SharpScale, RefusesPicturesSmallerThanTheSource)
{
    SharpScale scale = {};
    EXPECT_FALSE(SharpScaleSetUp(&scale, 640, 480, 639, 480));
    EXPECT_FALSE(SharpScaleSetUp(&scale, 640, 480, 640, 70000));
    EXPECT_EQ(scale.memory, nullptr);
}

} // namespace
