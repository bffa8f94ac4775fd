// Writing .ico files: a directory of entries, then each image.
#include "tools/icon/ico_file.h"

#include "tools/common/png.h"

static void Put16(std::vector<uint8_t> &out, uint32_t value)
{
    out.push_back((uint8_t)value);
    out.push_back((uint8_t)(value >> 8));
}

static void Put32(std::vector<uint8_t> &out, uint32_t value)
{
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

// A BITMAPINFOHEADER of twice the height (colour rows, then the transparency mask), the BGRA rows
// bottom-up with their alpha, then the mask, bottom-up too: a set bit for each wholly transparent pixel,
// for the readers that go by the mask alone.
static void EncodeIconBitmap(const IconImage &image, std::vector<uint8_t> &out)
{
    uint32_t maskRowBytes = (uint32_t)(image.width + 31) / 32 * 4;
    uint32_t colourBytes = (uint32_t)image.width * image.height * 4;
    Put32(out, 40);
    Put32(out, (uint32_t)image.width);
    Put32(out, (uint32_t)image.height * 2);
    Put16(out, 1);
    Put16(out, 32);
    Put32(out, 0);
    Put32(out, colourBytes + maskRowBytes * image.height);
    for (int i = 0; i < 4; i++)
        Put32(out, 0);
    for (int32_t y = image.height - 1; y >= 0; y--) {
        for (int32_t x = 0; x < image.width; x++)
            Put32(out, image.pixels[(size_t)y * image.width + x]);
    }
    for (int32_t y = image.height - 1; y >= 0; y--) {
        std::vector<uint8_t> row(maskRowBytes, 0);
        for (int32_t x = 0; x < image.width; x++) {
            if ((image.pixels[(size_t)y * image.width + x] >> 24) == 0)
                row[(size_t)x / 8] |= (uint8_t)(0x80 >> (x % 8));
        }
        out.insert(out.end(), row.begin(), row.end());
    }
}

bool EncodeIco(const std::vector<IconImage> &images, std::vector<uint8_t> &ico)
{
    std::vector<std::vector<uint8_t>> bodies(images.size());
    for (size_t i = 0; i < images.size(); i++) {
        if (images[i].width == 256) {
            if (!EncodePngWithAlpha(images[i].pixels.data(), images[i].width, images[i].height, bodies[i]))
                return false;
        } else {
            EncodeIconBitmap(images[i], bodies[i]);
        }
    }
    ico.clear();
    Put16(ico, 0);
    Put16(ico, 1);
    Put16(ico, (uint32_t)images.size());
    uint32_t offset = 6 + 16 * (uint32_t)images.size();
    for (size_t i = 0; i < images.size(); i++) {
        // A size of 256 is written as 0.
        ico.push_back((uint8_t)images[i].width);
        ico.push_back((uint8_t)images[i].height);
        ico.push_back(0);
        ico.push_back(0);
        Put16(ico, 1);
        Put16(ico, 32);
        Put32(ico, (uint32_t)bodies[i].size());
        Put32(ico, offset);
        offset += (uint32_t)bodies[i].size();
    }
    for (const std::vector<uint8_t> &body : bodies)
        ico.insert(ico.end(), body.begin(), body.end());
    return true;
}
