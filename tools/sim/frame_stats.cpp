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
