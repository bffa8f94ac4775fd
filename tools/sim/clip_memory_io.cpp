// The muxers' output in memory: a context over the clip's bytes that seeks anywhere in them.
#include "tools/sim/clip_memory_io.h"

#include <string.h>

#include <algorithm>
#include <new>

// Presents a byte vector to FFmpeg as a seekable file. MemoryContext ties the callbacks to a
// MemoryCursor, whose position they share and move, so that cursor must outlive the context.
// OpenForReading gives the muxer a second, read-only context over the same vector with its own
// cursor, which CloseReading frees with it.
static const size_t IO_BUFFER_BYTES = 1 << 16;

static int WriteToMemory(void *opaque, uint8_t *data, int size)
{
    MemoryCursor *cursor = (MemoryCursor *)opaque;
    // An exception must not unwind through FFmpeg's C code, so a failed resize becomes an error
    // code, with position not yet moved.
    try {
        size_t end = (size_t)cursor->position + (size_t)size;
        // Writing back inside the bytes overwrites them and keeps the tail; after a seek past the
        // end, resize fills the gap with zeros.
        if (end > cursor->bytes->size())
            cursor->bytes->resize(end);
        memcpy(cursor->bytes->data() + cursor->position, data, (size_t)size);
        cursor->position = (int64_t)end;
    } catch (const std::bad_alloc &) {
        return AVERROR(ENOMEM);
    }
    return size;
}

static int ReadFromMemory(void *opaque, uint8_t *data, int size)
{
    MemoryCursor *cursor = (MemoryCursor *)opaque;
    int64_t left = (int64_t)cursor->bytes->size() - cursor->position;
    if (left <= 0)
        return AVERROR_EOF;
    int count = (int)std::min<int64_t>(left, size);
    memcpy(data, cursor->bytes->data() + cursor->position, (size_t)count);
    cursor->position += count;
    return count;
}

static int64_t SeekInMemory(void *opaque, int64_t offset, int whence)
{
    MemoryCursor *cursor = (MemoryCursor *)opaque;
    int64_t size = (int64_t)cursor->bytes->size();
    // A question about the size, not a move: position stays.
    if (whence & AVSEEK_SIZE)
        return size;
    whence &= ~AVSEEK_FORCE;
    int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? cursor->position : whence == SEEK_END ? size : -1;
    if (base < 0 || base + offset < 0)
        return AVERROR(EINVAL);
    cursor->position = base + offset;
    return cursor->position;
}

AVIOContext *MemoryContext(MemoryCursor *cursor, bool writing)
{
    uint8_t *buffer = (uint8_t *)ffmpeg.av_malloc(IO_BUFFER_BYTES);
    if (buffer == nullptr)
        return nullptr;
    AVIOContext *io = ffmpeg.avio_alloc_context(buffer, (int)IO_BUFFER_BYTES, writing, cursor,
                                                writing ? nullptr : ReadFromMemory, writing ? WriteToMemory : nullptr,
                                                SeekInMemory);
    if (io == nullptr)
        ffmpeg.av_free(buffer);
    return io;
}

void FreeMemoryContext(AVIOContext *&io)
{
    if (io == nullptr)
        return;
    // Freed through io because FFmpeg may have replaced the buffer it was given; avio_context_free
    // leaves the buffer to its caller.
    ffmpeg.av_freep(&io->buffer);
    ffmpeg.avio_context_free(&io);
}

int OpenForReading(AVFormatContext *muxer, AVIOContext **io, const char *, int flags, AVDictionary **)
{
    if (flags & AVIO_FLAG_WRITE)
        return AVERROR(EINVAL);
    MemoryCursor *cursor = new (std::nothrow) MemoryCursor{(std::vector<uint8_t> *)muxer->opaque, 0};
    if (cursor == nullptr)
        return AVERROR(ENOMEM);
    *io = MemoryContext(cursor, false);
    if (*io == nullptr) {
        delete cursor;
        return AVERROR(ENOMEM);
    }
    return 0;
}

int CloseReading(AVFormatContext *, AVIOContext *io)
{
    // Goes first, as io holds the only pointer to this cursor. The bytes stay the muxer's.
    delete (MemoryCursor *)io->opaque;
    FreeMemoryContext(io);
    return 0;
}
