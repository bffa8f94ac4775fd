// Mean, median and 99th percentile of the frame times.
#include "tools/sim/frame_stats.h"

#include <algorithm>

FrameStats SummariseFrames(std::vector<int64_t> nanoseconds)
{
    FrameStats stats = {(int64_t)nanoseconds.size(), 0, 0, 0};
    size_t n = nanoseconds.size();
    if (n == 0)
        return stats;
    std::sort(nanoseconds.begin(), nanoseconds.end());
    double total = 0;
    for (int64_t value : nanoseconds)
        total += (double)value;
    stats.meanMicroseconds = total / (double)n / 1000.0;
    stats.medianMicroseconds = n % 2 == 1 ? (double)nanoseconds[n / 2] / 1000.0
                                          : ((double)nanoseconds[n / 2 - 1] + (double)nanoseconds[n / 2]) / 2000.0;
    // the smallest value that at least 99% of the frames do not exceed
    size_t rank = (n * 99 + 99) / 100;
    stats.p99Microseconds = (double)nanoseconds[rank - 1] / 1000.0;
    return stats;
}

// splitmix64: any well-mixed sequence does, and this one is a few lines
static uint64_t NextPick(uint64_t &state)
{
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Reservoir sampling: frame i (from 0) takes a random place among the first i + 1, kept if inside the sample.
void AddFrame(FrameSamples &samples, int64_t nanoseconds)
{
    uint64_t index = (uint64_t)samples.frames++;
    samples.totalNanoseconds += (double)nanoseconds;
    if (samples.kept.size() < FRAME_SAMPLE_MAX) {
        samples.kept.push_back(nanoseconds);
        return;
    }
    uint64_t place = NextPick(samples.pick) % (index + 1);
    if (place < FRAME_SAMPLE_MAX)
        samples.kept[place] = nanoseconds;
}

FrameStats SummariseSamples(const FrameSamples &samples)
{
    FrameStats stats = SummariseFrames(samples.kept);
    stats.frames = samples.frames;
    if (samples.frames > 0)
        stats.meanMicroseconds = samples.totalNanoseconds / (double)samples.frames / 1000.0;
    return stats;
}
