// PNG encoding for the simulator's pictures (8-bit RGB) and the icons (8-bit RGBA), compressed.
#ifndef VEKMORA_TOOLS_COMMON_PNG_H
#define VEKMORA_TOOLS_COMMON_PNG_H

#include <stdint.h>

#include <vector>

// Called by the simulator and the tests. pixels are 0x00RRGGBB, width per row, rows stored bottom-up
// (the first stored row is the bottom of the image) when bottomUp is set, top-down otherwise. False only
// when memory runs out.
bool EncodePng(const uint32_t *pixels, int32_t width, int32_t height, bool bottomUp, std::vector<uint8_t> &png);

// Called by the icon tool: pixels 0xAARRGGBB (straight, not premultiplied alpha), rows top-down, as 8-bit
// RGBA. False only when memory runs out.
bool EncodePngWithAlpha(const uint32_t *pixels, int32_t width, int32_t height, std::vector<uint8_t> &png);

#endif
