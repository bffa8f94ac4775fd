// PNG encoding with stored deflate blocks: no compression library is needed on either system.
#include "tools/sim/png.h"

// A stored deflate block holds at most this many bytes.
static const size_t STORED_BLOCK_MAX = 65535;

uint32_t Crc32(const uint8_t *data, size_t size, uint32_t crc)
{
    static uint32_t table[256];
    static bool tableReady = false;
    if (!tableReady) {
        for (uint32_t n = 0; n < 256; n++) {
            uint32_t c = n;
            for (int k = 0; k < 8; k++)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            table[n] = c;
        }
        tableReady = true;
    }
    crc = ~crc;
    for (size_t i = 0; i < size; i++)
        crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

uint32_t Adler32(const uint8_t *data, size_t size, uint32_t adler)
{
    uint32_t a = adler & 0xFFFF, b = adler >> 16;
    for (size_t i = 0; i < size; i++) {
        a = (a + data[i]) % 65521;
        b = (b + a) % 65521;
    }
    return (b << 16) | a;
}

static void PutBigEndian(std::vector<uint8_t> &out, uint32_t value)
{
    out.push_back((uint8_t)(value >> 24));
    out.push_back((uint8_t)(value >> 16));
    out.push_back((uint8_t)(value >> 8));
    out.push_back((uint8_t)value);
}

// Length, type, data, and the CRC over type and data.
static void PutChunk(std::vector<uint8_t> &png, const char type[4], const std::vector<uint8_t> &data)
{
    PutBigEndian(png, (uint32_t)data.size());
    size_t typeAt = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    PutBigEndian(png, Crc32(&png[typeAt], 4 + data.size()));
}

// A zlib stream: header, stored blocks, Adler-32 of the raw bytes.
static std::vector<uint8_t> StoredZlib(const std::vector<uint8_t> &raw)
{
    std::vector<uint8_t> z;
    z.reserve(raw.size() + raw.size() / STORED_BLOCK_MAX * 5 + 16);
    // deflate, 32 KiB window, no dictionary; 0x7801 is a multiple of 31 as the header check requires
    z.push_back(0x78);
    z.push_back(0x01);
    size_t offset = 0;
    do {
        size_t length = raw.size() - offset;
        if (length > STORED_BLOCK_MAX)
            length = STORED_BLOCK_MAX;
        bool last = offset + length == raw.size();
        z.push_back(last ? 1 : 0);
        z.push_back((uint8_t)length);
        z.push_back((uint8_t)(length >> 8));
        z.push_back((uint8_t)~length);
        z.push_back((uint8_t)(~length >> 8));
        z.insert(z.end(), raw.begin() + (ptrdiff_t)offset, raw.begin() + (ptrdiff_t)(offset + length));
        offset += length;
    } while (offset < raw.size());
    PutBigEndian(z, Adler32(raw.data(), raw.size()));
    return z;
}

void EncodePng(const uint32_t *pixels, int32_t width, int32_t height, bool bottomUp, std::vector<uint8_t> &png)
{
    static const uint8_t SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    png.assign(SIGNATURE, SIGNATURE + 8);

    std::vector<uint8_t> header;
    PutBigEndian(header, (uint32_t)width);
    PutBigEndian(header, (uint32_t)height);
    header.push_back(8);  // bits per sample
    header.push_back(2);  // RGB
    header.push_back(0);  // deflate
    header.push_back(0);  // adaptive filtering
    header.push_back(0);  // no interlace
    PutChunk(png, "IHDR", header);

    // every row starts with filter type 0, none
    std::vector<uint8_t> raw;
    raw.reserve((size_t)height * ((size_t)width * 3 + 1));
    for (int32_t row = 0; row < height; row++) {
        const uint32_t *source = pixels + (size_t)(bottomUp ? height - 1 - row : row) * (size_t)width;
        raw.push_back(0);
        for (int32_t column = 0; column < width; column++) {
            uint32_t p = source[column];
            raw.push_back((uint8_t)(p >> 16));
            raw.push_back((uint8_t)(p >> 8));
            raw.push_back((uint8_t)p);
        }
    }
    PutChunk(png, "IDAT", StoredZlib(raw));
    PutChunk(png, "IEND", {});
}
