// The muxers' output in memory: the clip's bytes, which a muxer may seek back into, and read again.
#ifndef VEKMORA_TOOLS_SIM_CLIP_MEMORY_IO_H
#define VEKMORA_TOOLS_SIM_CLIP_MEMORY_IO_H

#include <stdint.h>

#include <vector>

#include "tools/sim/ffmpeg_calls.h"

// Where a context reads or writes in the bytes.
struct MemoryCursor {
    std::vector<uint8_t> *bytes;
    int64_t position;
};

// Called by the clip writer for the muxer's output: a context that writes, or reads, at cursor (which it
// keeps), the bytes growing as it writes past their end. Null when memory runs out.
AVIOContext *MemoryContext(MemoryCursor *cursor, bool writing);

// Called for a context MemoryContext made, once the muxer is done with it; null does nothing.
void FreeMemoryContext(AVIOContext *&io);

// The muxer's io_open and io_close2, for a muxer whose opaque is the bytes it writes: the MP4 muxer opens
// its output again to read it when it moves the index to the front, and these give it the bytes.
int OpenForReading(AVFormatContext *muxer, AVIOContext **io, const char *url, int flags, AVDictionary **options);
int CloseReading(AVFormatContext *muxer, AVIOContext *io);

#endif
