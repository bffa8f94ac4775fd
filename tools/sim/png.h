// A small PNG encoder for the simulator's pictures: 8-bit RGB, stored (uncompressed) deflate blocks.
#ifndef VEKMORA_TOOLS_SIM_PNG_H
#define VEKMORA_TOOLS_SIM_PNG_H

#include <stddef.h>
#include <stdint.h>

#include <vector>

// Called by the simulator and the tests. pixels are 0x00RRGGBB, width per row, rows stored bottom-up
// (the first stored row is the bottom of the image) when bottomUp is set, top-down otherwise.
void EncodePng(const uint32_t *pixels, int32_t width, int32_t height, bool bottomUp, std::vector<uint8_t> &png);

// The checksums the format needs, exposed for the tests: CRC-32 (as in zlib) and Adler-32.
uint32_t Crc32(const uint8_t *data, size_t size, uint32_t crc = 0);
uint32_t Adler32(const uint8_t *data, size_t size, uint32_t adler = 1);

#endif
