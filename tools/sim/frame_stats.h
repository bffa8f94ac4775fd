// Timing of the simulator's frames for --stats.
#ifndef VEKMORA_TOOLS_SIM_FRAME_STATS_H
#define VEKMORA_TOOLS_SIM_FRAME_STATS_H

#include <stddef.h>
#include <stdint.h>

#include <vector>

struct FrameStats {
    int64_t frames;
    double meanMicroseconds;
    double medianMicroseconds;
    double p99Microseconds;  // nearest rank
};

// Past this many frames the times kept are a uniform sample of this size (8 MiB), so that any run fits.
static const size_t FRAME_SAMPLE_MAX = 1 << 20;

// The frame times of a run so far: the count and the total are exact, the times kept are every one
// up to FRAME_SAMPLE_MAX frames, then a uniform sample of them.
struct FrameSamples {
    std::vector<int64_t> kept;
    int64_t frames = 0;
    double totalNanoseconds = 0;
    uint64_t pick = 0;  // the sample's own generator, apart from the game's
};

// Called after each frame with its RunGameFrame time, in nanoseconds.
void AddFrame(FrameSamples &samples, int64_t nanoseconds);

// Called after the run: the exact count and mean, the median and 99th percentile of the times kept.
FrameStats SummariseSamples(const FrameSamples &samples);

// The same over every time given, in nanoseconds.
FrameStats SummariseFrames(std::vector<int64_t> nanoseconds);

#endif
