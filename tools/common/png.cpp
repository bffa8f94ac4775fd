// PNG encoding of the simulator's pictures through stb_image_write, which builds on both systems.
#include <stddef.h>
#include <stdlib.h>

#include <new>

#include "tools/common/png.h"

// stb_image_write grows its buffers without looking at what realloc returned, and would write through a
// null or a short block: its allocations go through these, which throw instead, and keep every block on a
// list so that an encoding cut short frees what it had.
struct EncoderBlock {
    EncoderBlock *previous;
    EncoderBlock *next;
    // Keeps the bytes after the header aligned as malloc's are.
    alignas(max_align_t) unsigned char bytes[1];
};

static EncoderBlock encoderBlocks = {&encoderBlocks, &encoderBlocks, {}};

static const size_t BLOCK_HEADER = offsetof(EncoderBlock, bytes);

static EncoderBlock *BlockOf(void *bytes)
{
    return (EncoderBlock *)((unsigned char *)bytes - BLOCK_HEADER);
}

static void Link(EncoderBlock *block)
{
    block->previous = encoderBlocks.previous;
    block->next = &encoderBlocks;
    encoderBlocks.previous->next = block;
    encoderBlocks.previous = block;
}

static void Unlink(EncoderBlock *block)
{
    block->previous->next = block->next;
    block->next->previous = block->previous;
}

static void *EncoderRealloc(void *bytes, size_t size)
{
    EncoderBlock *old = bytes ? BlockOf(bytes) : nullptr;
    if (old)
        Unlink(old);
    EncoderBlock *block = (EncoderBlock *)realloc(old, BLOCK_HEADER + size);
    if (!block) {
        // the old block stays whole, and listed, for the clean-up
        if (old)
            Link(old);
        throw std::bad_alloc();
    }
    Link(block);
    return block->bytes;
}

static void EncoderFree(void *bytes)
{
    if (!bytes)
        return;
    EncoderBlock *block = BlockOf(bytes);
    Unlink(block);
    free(block);
}

static void FreeEveryBlock(void)
{
    while (encoderBlocks.next != &encoderBlocks)
        EncoderFree(encoderBlocks.next->bytes);
}

#define STBIW_MALLOC(size) EncoderRealloc(nullptr, size)
#define STBIW_REALLOC(bytes, size) EncoderRealloc(bytes, size)
#define STBIW_FREE(bytes) EncoderFree(bytes)
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>

static void AppendBytes(void *context, void *data, int size)
{
    std::vector<uint8_t> &png = *(std::vector<uint8_t> *)context;
    png.insert(png.end(), (const uint8_t *)data, (const uint8_t *)data + size);
}

bool EncodePng(const uint32_t *pixels, int32_t width, int32_t height, bool bottomUp, std::vector<uint8_t> &png)
{
    png.clear();
    try {
        // 8-bit RGB, rows top-down
        std::vector<uint8_t> rgb((size_t)width * (size_t)height * 3);
        uint8_t *out = rgb.data();
        for (int32_t row = 0; row < height; row++) {
            const uint32_t *source = pixels + (size_t)(bottomUp ? height - 1 - row : row) * (size_t)width;
            for (int32_t column = 0; column < width; column++) {
                uint32_t p = source[column];
                *out++ = (uint8_t)(p >> 16);
                *out++ = (uint8_t)(p >> 8);
                *out++ = (uint8_t)p;
            }
        }
        if (stbi_write_png_to_func(AppendBytes, &png, width, height, 3, rgb.data(), width * 3) != 0)
            return true;
    } catch (const std::bad_alloc &) {
        FreeEveryBlock();
    }
    png.clear();
    return false;
}

bool EncodePngWithAlpha(const uint32_t *pixels, int32_t width, int32_t height, std::vector<uint8_t> &png)
{
    // 8-bit RGBA, rows top-down as given
    std::vector<uint8_t> rgba((size_t)width * (size_t)height * 4);
    uint8_t *out = rgba.data();
    for (size_t i = 0; i < (size_t)width * (size_t)height; i++) {
        uint32_t p = pixels[i];
        *out++ = (uint8_t)(p >> 16);
        *out++ = (uint8_t)(p >> 8);
        *out++ = (uint8_t)p;
        *out++ = (uint8_t)(p >> 24);
    }
    png.clear();
    return stbi_write_png_to_func(AppendBytes, &png, width, height, 4, rgba.data(), width * 4) != 0;
}
