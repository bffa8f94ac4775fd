// The single-instance request reader: any bytes a peer sends are one request of the three, or none.
#include <stdint.h>
#include <stdlib.h>

#include "platform/core/instance.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    int request = InstanceReadRequest(data, size);
    if (request == 0)
        return 0;
    // a request is exactly one byte, and that byte is its code
    if (size != 1 || request != data[0])
        abort();
    if (request != INSTANCE_ISICONIC && request != INSTANCE_RESTORE && request != INSTANCE_FOREGROUND)
        abort();
    return 0;
}
