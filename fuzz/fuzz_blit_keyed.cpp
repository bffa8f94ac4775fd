// BlitKeyed with any positions, key and surface sizes, small and empty ones included, against the copy
// worked out pixel by pixel.
#include <stdlib.h>

#include <vector>

#include "applib/surface.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput in = {data, size};
    int32_t x = (int32_t)in.Take32();
    int32_t y = (int32_t)in.Take32();
    uint32_t key = in.Take32();
    Surface destination = {}, source = {};
    destination.width = in.Take8() % 130;
    destination.height = in.Take8() % 70;
    source.width = in.Take8() % 130;
    source.height = in.Take8() % 70;
    // exactly as many pixels as the sizes say, so any access past them is caught
    std::vector<uint32_t> exactTo((size_t)destination.width * destination.height, 0xABCDEF);
    std::vector<uint32_t> exactFrom((size_t)source.width * source.height);
    for (uint32_t &pixel : exactFrom)
        pixel = in.Take8() % 4 == 0 ? key : in.Take32();
    destination.bits = exactTo.empty() ? nullptr : exactTo.data();
    source.bits = exactFrom.empty() ? nullptr : exactFrom.data();
    std::vector<uint32_t> before(exactTo);
    BlitKeyed(destination, source, x, y, key);

    // Both are bottom-up: image row r is stored row height - 1 - r.
    for (int64_t dy = 0; dy < destination.height; dy++) {
        for (int64_t dx = 0; dx < destination.width; dx++) {
            size_t at = (size_t)((destination.height - 1 - dy) * destination.width + dx);
            uint32_t expected = before[at];
            int64_t sx = dx - x, sy = dy - y;
            if (sx >= 0 && sx < source.width && sy >= 0 && sy < source.height) {
                uint32_t pixel = exactFrom[(size_t)((source.height - 1 - sy) * source.width + sx)];
                if ((pixel & 0xFFFFFF) != (key & 0xFFFFFF))
                    expected = pixel;
            }
            if (exactTo[at] != expected)
                abort();
        }
    }
    return 0;
}
