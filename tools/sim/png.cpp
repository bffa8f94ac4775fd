// PNG encoding of the simulator's pictures through stb_image_write, which builds on both systems.
#include "tools/sim/png.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>

// Packs 32-bit pixels into tight byte rows and has stb_image_write encode them into a vector. The
// library hands its output to AppendBytes, whose context pointer is that vector. The two encoders
// differ in keeping alpha and in accepting bottom-up rows.
static void AppendBytes(void *context, void *data, int size)
{
    std::vector<uint8_t> &png = *(std::vector<uint8_t> *)context;
    png.insert(png.end(), (const uint8_t *)data, (const uint8_t *)data + size);
}

bool EncodePng(const uint32_t *pixels, int32_t width, int32_t height, bool bottomUp, std::vector<uint8_t> &png)
{
    // 8-bit RGB, rows top-down
    std::vector<uint8_t> rgb((size_t)width * (size_t)height * 3);
    uint8_t *out = rgb.data();
    for (int32_t row = 0; row < height; row++) {
        // For a bottom-up picture of height 3, output row 0 reads stored row 2.
        const uint32_t *source = pixels + (size_t)(bottomUp ? height - 1 - row : row) * (size_t)width;
        for (int32_t column = 0; column < width; column++) {
            uint32_t p = source[column];
            *out++ = (uint8_t)(p >> 16);
            *out++ = (uint8_t)(p >> 8);
            *out++ = (uint8_t)p;
        }
    }
    // AppendBytes only adds to the end, so earlier contents must go first.
    png.clear();
    return stbi_write_png_to_func(AppendBytes, &png, width, height, 3, rgb.data(), width * 3) != 0;
}

bool EncodePngWithAlpha(const uint32_t *pixels, int32_t width, int32_t height, std::vector<uint8_t> &png)
{
    // 8-bit RGBA, rows top-down as given
    std::vector<uint8_t> rgba((size_t)width * (size_t)height * 4);
    uint8_t *out = rgba.data();
    for (size_t i = 0; i < (size_t)width * (size_t)height; i++) {
        // Alpha sits in the top byte but is written last: 0x80112233 becomes 11 22 33 80.
        uint32_t p = pixels[i];
        *out++ = (uint8_t)(p >> 16);
        *out++ = (uint8_t)(p >> 8);
        *out++ = (uint8_t)p;
        *out++ = (uint8_t)(p >> 24);
    }
    png.clear();
    return stbi_write_png_to_func(AppendBytes, &png, width, height, 4, rgba.data(), width * 4) != 0;
}
