// Reading a fuzzer's bytes as the fields a target needs; past the end every field reads as zero.
#ifndef VEKMORA_FUZZ_FUZZ_INPUT_H
#define VEKMORA_FUZZ_FUZZ_INPUT_H

#include <stddef.h>
#include <stdint.h>
#include <string.h>

struct FuzzInput {
    const uint8_t *data;
    size_t size;

    uint32_t Take32()
    {
        uint32_t value = 0;
        size_t n = size < 4 ? size : 4;
        memcpy(&value, data, n);
        data += n;
        size -= n;
        return value;
    }
    uint8_t Take8()
    {
        if (size == 0)
            return 0;
        size--;
        return *data++;
    }
};

#endif
