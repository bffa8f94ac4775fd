// Timing of the simulator's frames for --stats.
#ifndef VEKMORA_TOOLS_SIM_FRAME_STATS_H
#define VEKMORA_TOOLS_SIM_FRAME_STATS_H

#include <stdint.h>

#include <vector>

struct FrameStats {
    int64_t frames;
    double meanMicroseconds;
    double medianMicroseconds;
    double p99Microseconds;  // nearest rank
};

// Called after the run on every frame's RunGameFrame time, in nanoseconds.
FrameStats SummariseFrames(std::vector<int64_t> nanoseconds);

#endif
