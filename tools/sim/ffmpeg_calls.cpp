// Loading FFmpeg's libraries at run time, and finding the calls the clip writer makes in them.
#include "tools/sim/ffmpeg_calls.h"

#include <dlfcn.h>

// Fills one table of function pointers from FFmpeg's shared libraries while the program runs.
// LoadFFmpeg lists each call with its library, its name and its place in the table, opens the four
// libraries, then looks the names up. The table may be called through only once LoadFFmpeg has
// returned true. After a failure, the next call starts again from the beginning.
FFmpegCalls ffmpeg;

// Indexes LIBRARY_NAMES and the opened handles alike, so the order here must be that of the names,
// with LIBRARY_COUNT last.
enum LibraryIndex { UTIL, CODEC, FORMAT, SCALE, LIBRARY_COUNT };

// The libraries by the names of the major versions the headers give, as the system installs them.
static const std::string LIBRARY_NAMES[LIBRARY_COUNT] = {
    "libavutil.so." + std::to_string(LIBAVUTIL_VERSION_MAJOR),
    "libavcodec.so." + std::to_string(LIBAVCODEC_VERSION_MAJOR),
    "libavformat.so." + std::to_string(LIBAVFORMAT_VERSION_MAJOR),
    "libswscale.so." + std::to_string(LIBSWSCALE_VERSION_MAJOR),
};

// One row of LoadFFmpeg's list; pointer is the address of a member of ffmpeg, so storing through
// it fills the table.
struct Call {
    LibraryIndex library;
    const char *name;
    void **pointer;
};

// Stores the call's address through a pointer to a function pointer, as POSIX allows dlsym's to be used.
template <typename Function> static void **Slot(Function *&pointer)
{
    return reinterpret_cast<void **>(&pointer);
}

bool LoadFFmpeg(std::string &error)
{
    // Set only when every call has been found, so a partly filled table does not count as loaded.
    static bool loaded = false;
    if (loaded)
        return true;
    // Name and slot must agree in each row: Slot takes a pointer to any function type, so the
    // compiler cannot catch a mismatch. A member added to FFmpegCalls needs a row here, or it
    // stays null.
    const Call calls[] = {
        {UTIL, "av_dict_free", Slot(ffmpeg.av_dict_free)},
        {UTIL, "av_dict_get", Slot(ffmpeg.av_dict_get)},
        {UTIL, "av_dict_parse_string", Slot(ffmpeg.av_dict_parse_string)},
        {UTIL, "av_frame_alloc", Slot(ffmpeg.av_frame_alloc)},
        {UTIL, "av_frame_free", Slot(ffmpeg.av_frame_free)},
        {UTIL, "av_frame_get_buffer", Slot(ffmpeg.av_frame_get_buffer)},
        {UTIL, "av_frame_make_writable", Slot(ffmpeg.av_frame_make_writable)},
        {UTIL, "av_free", Slot(ffmpeg.av_free)},
        {UTIL, "av_freep", Slot(ffmpeg.av_freep)},
        {UTIL, "av_log_set_level", Slot(ffmpeg.av_log_set_level)},
        {UTIL, "av_malloc", Slot(ffmpeg.av_malloc)},
        {UTIL, "av_strerror", Slot(ffmpeg.av_strerror)},
        {CODEC, "av_packet_alloc", Slot(ffmpeg.av_packet_alloc)},
        {CODEC, "av_packet_free", Slot(ffmpeg.av_packet_free)},
        {CODEC, "av_packet_rescale_ts", Slot(ffmpeg.av_packet_rescale_ts)},
        {CODEC, "avcodec_alloc_context3", Slot(ffmpeg.avcodec_alloc_context3)},
        {CODEC, "avcodec_find_encoder_by_name", Slot(ffmpeg.avcodec_find_encoder_by_name)},
        {CODEC, "avcodec_free_context", Slot(ffmpeg.avcodec_free_context)},
        {CODEC, "avcodec_open2", Slot(ffmpeg.avcodec_open2)},
        {CODEC, "avcodec_parameters_from_context", Slot(ffmpeg.avcodec_parameters_from_context)},
        {CODEC, "avcodec_receive_packet", Slot(ffmpeg.avcodec_receive_packet)},
        {CODEC, "avcodec_send_frame", Slot(ffmpeg.avcodec_send_frame)},
        {FORMAT, "av_guess_format", Slot(ffmpeg.av_guess_format)},
        {FORMAT, "av_interleaved_write_frame", Slot(ffmpeg.av_interleaved_write_frame)},
        {FORMAT, "av_write_trailer", Slot(ffmpeg.av_write_trailer)},
        {FORMAT, "avformat_alloc_output_context2", Slot(ffmpeg.avformat_alloc_output_context2)},
        {FORMAT, "avformat_free_context", Slot(ffmpeg.avformat_free_context)},
        {FORMAT, "avformat_new_stream", Slot(ffmpeg.avformat_new_stream)},
        {FORMAT, "avformat_write_header", Slot(ffmpeg.avformat_write_header)},
        {FORMAT, "avio_alloc_context", Slot(ffmpeg.avio_alloc_context)},
        {FORMAT, "avio_context_free", Slot(ffmpeg.avio_context_free)},
        {FORMAT, "avio_flush", Slot(ffmpeg.avio_flush)},
        {SCALE, "sws_getContext", Slot(ffmpeg.sws_getContext)},
        {SCALE, "sws_scale", Slot(ffmpeg.sws_scale)},
        {SCALE, "sws_freeContext", Slot(ffmpeg.sws_freeContext)},
    };
    void *libraries[LIBRARY_COUNT];
    for (int i = 0; i < LIBRARY_COUNT; i++) {
        // RTLD_NOW makes a library with unresolved functions fail here rather than in the middle
        // of a clip; RTLD_LOCAL keeps its symbols from resolving those of libraries loaded later.
        // The handles are not closed, as the table points into the libraries.
        libraries[i] = dlopen(LIBRARY_NAMES[i].c_str(), RTLD_NOW | RTLD_LOCAL);
        if (libraries[i] == nullptr) {
            // dlerror describes the latest failure and clears it, so it is read at once.
            error = std::string("FFmpeg's libraries cannot be loaded: ") + dlerror();
            return false;
        }
    }
    for (const Call &call : calls) {
        *call.pointer = dlsym(libraries[call.library], call.name);
        // Pointers found before a missing one stay set, so a pointer that is not null does not
        // show that loading succeeded.
        if (*call.pointer == nullptr) {
            error = "FFmpeg's " + LIBRARY_NAMES[call.library] + " has no " + call.name;
            return false;
        }
    }
    loaded = true;
    return true;
}
