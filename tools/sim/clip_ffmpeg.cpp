// Clips made with FFmpeg's libraries: VP9 in WebM, H.264 in MP4, GIF; built in memory, then written whole.
#include "tools/sim/clip.h"

#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "base/quote.h"
#include "tools/sim/clip_memory_io.h"
#include "tools/sim/ffmpeg_calls.h"
#include "tools/sim/gif_palette.h"

// How each format is made. The encoders' settings are the fastest found that keep every frame of the
// game's pictures at 38 dB or more (scripts/bench-clips.sh times them): VP9 in real time at its highest
// speed, tuned for screen content, which halves the file; H.264 at x264's fastest preset, which also keeps
// to the constrained baseline profile every player takes. Both then sit near 48 dB in the busiest play.
// A keyframe every four seconds lets a player seek.
struct FormatSettings {
    const char *muxer;
    const char *encoder;
    const char *encoderOptions;  // key=value:key=value
    const char *muxerOptions;
    AVPixelFormat pixels;
};
static const FormatSettings FORMAT_SETTINGS[] = {
    // CLIP_WEBM
    {"webm", "libvpx-vp9",
     "deadline=realtime:cpu-used=8:row-mt=1:tile-columns=1:lag-in-frames=0:tune-content=screen:crf=32:b=0:g=240", "",
     AV_PIX_FMT_YUV420P},
    // CLIP_MP4: the index at the front, so that a page can play it as it arrives
    {"mp4", "libx264", "preset=ultrafast:crf=23:g=240", "movflags=+faststart", AV_PIX_FMT_YUV420P},
    // CLIP_GIF
    {"gif", "gif", "", "", AV_PIX_FMT_PAL8},
};

// A clip longer than this shows its progress on a terminal, updated once a second of the run.
static const int64_t PROGRESS_FRAMES_MIN = 10 * CLIP_GAME_RATE;

struct ClipWriter {
    ClipRequest clip;
    const FormatSettings *settings;
    std::string shownPath;
    std::vector<uint8_t> bytes;  // the whole file as the muxer leaves it
    MemoryCursor cursor = {&bytes, 0};
    AVIOContext *io = nullptr;
    AVFormatContext *muxer = nullptr;
    AVCodecContext *encoder = nullptr;
    AVStream *stream = nullptr;
    SwsContext *converter = nullptr;
    AVFrame *frame = nullptr;
    AVPacket *packet = nullptr;
    int64_t framesEncoded = 0;
    std::vector<uint32_t> previous;  // the picture encoded last, as it was given
    std::vector<uint8_t> changed;    // by row from the top: the row differs from the one encoded last
    std::vector<uint32_t> pair;      // two rows enlarged to --video-scale
    GifPalettes palettes;
    bool showProgress = false;
    bool progressShown = false;
};

static std::string Why(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE];
    ffmpeg.av_strerror(code, text, sizeof text);
    return text;
}

// Options as FFmpeg's dictionary; null for none.
static AVDictionary *Dictionary(const char *options)
{
    AVDictionary *dictionary = nullptr;
    if (*options != '\0' && ffmpeg.av_dict_parse_string(&dictionary, options, "=", ":", 0) < 0)
        ffmpeg.av_dict_free(&dictionary);
    return dictionary;
}

// One entry it refused, for the message when options were not taken.
static std::string Unused(AVDictionary *left)
{
    const AVDictionaryEntry *entry = ffmpeg.av_dict_get(left, "", nullptr, AV_DICT_IGNORE_SUFFIX);
    return entry == nullptr ? "" : std::string(entry->key) + "=" + entry->value;
}

ClipWriter *StartClip(const ClipRequest &clip, bool &unavailable, std::string &error)
{
    unavailable = true;
    std::string why;
    if (!LoadFFmpeg(why)) {
        error = "--video " + Printable(clip.path) + ": " + why;
        return nullptr;
    }
    ffmpeg.av_log_set_level(AV_LOG_ERROR);
    const FormatSettings &settings = FORMAT_SETTINGS[clip.format];
    if (ffmpeg.avcodec_find_encoder_by_name(settings.encoder) == nullptr ||
        ffmpeg.av_guess_format(settings.muxer, nullptr, nullptr) == nullptr) {
        error = "--video " + Printable(clip.path) + ": the FFmpeg libraries here have no " + settings.encoder +
                " encoder or " + settings.muxer + " muxer";
        return nullptr;
    }
    unavailable = false;
    ClipWriter *writer = new ClipWriter;
    writer->clip = clip;
    writer->settings = &settings;
    writer->shownPath = Printable(clip.path);
    writer->showProgress = isatty(STDERR_FILENO) && clip.end - clip.first >= PROGRESS_FRAMES_MIN;
    return writer;
}

// Opens the encoder and the muxer at the first frame, when the picture's size is known.
static bool OpenEncoder(ClipWriter *writer, int32_t width, int32_t height, std::string &error)
{
    const FormatSettings &settings = *writer->settings;
    int scale = writer->clip.scale;
    bool gif = writer->clip.format == CLIP_GIF;
    error = "--video " + writer->shownPath + ": ";
    const AVCodec *codec = ffmpeg.avcodec_find_encoder_by_name(settings.encoder);
    writer->io = MemoryContext(&writer->cursor, true);
    writer->encoder = ffmpeg.avcodec_alloc_context3(codec);
    writer->frame = ffmpeg.av_frame_alloc();
    writer->packet = ffmpeg.av_packet_alloc();
    if (writer->io == nullptr || writer->encoder == nullptr || writer->frame == nullptr || writer->packet == nullptr ||
        ffmpeg.avformat_alloc_output_context2(&writer->muxer, nullptr, settings.muxer, nullptr) < 0) {
        error += "out of memory for the encoder";
        return false;
    }
    AVCodecContext *encoder = writer->encoder;
    encoder->width = width * scale;
    encoder->height = height * scale;
    encoder->pix_fmt = settings.pixels;
    int rate = gif ? CLIP_GIF_RATE : CLIP_GAME_RATE;
    encoder->time_base = AVRational{1, rate};
    encoder->framerate = AVRational{rate, 1};
    if (!gif) {
        // what the conversion below makes: BT.601's matrix, studio range
        encoder->colorspace = AVCOL_SPC_SMPTE170M;
        encoder->color_range = AVCOL_RANGE_MPEG;
    }
    if (writer->muxer->oformat->flags & AVFMT_GLOBALHEADER)
        encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    AVDictionary *options = Dictionary(settings.encoderOptions);
    int code = ffmpeg.avcodec_open2(encoder, codec, &options);
    std::string unused = Unused(options);
    ffmpeg.av_dict_free(&options);
    if (code < 0 || !unused.empty()) {
        error += std::string("the ") + settings.encoder + " encoder cannot start: " +
                 (code < 0 ? Why(code) : "it takes no option " + unused);
        return false;
    }

    writer->frame->format = settings.pixels;
    writer->frame->width = encoder->width;
    writer->frame->height = encoder->height;
    if ((code = ffmpeg.av_frame_get_buffer(writer->frame, 0)) < 0) {
        error += "out of memory for a frame";
        return false;
    }
    if (!gif) {
        // two rows at a time, the chroma of each pair of pixels averaged
        writer->converter = ffmpeg.sws_getContext(encoder->width, 2, AV_PIX_FMT_BGR0, encoder->width, 2,
                                                  settings.pixels, SWS_BILINEAR, nullptr, nullptr, nullptr);
        if (writer->converter == nullptr) {
            error += "out of memory for the colour conversion";
            return false;
        }
        writer->pair.resize((size_t)encoder->width * 2);
    }

    AVFormatContext *muxer = writer->muxer;
    muxer->pb = writer->io;
    muxer->flags |= AVFMT_FLAG_CUSTOM_IO;
    muxer->opaque = &writer->bytes;
    muxer->io_open = OpenForReading;
    muxer->io_close2 = CloseReading;
    writer->stream = ffmpeg.avformat_new_stream(muxer, nullptr);
    if (writer->stream == nullptr) {
        error += "out of memory for the muxer";
        return false;
    }
    writer->stream->time_base = encoder->time_base;
    writer->stream->avg_frame_rate = encoder->framerate;
    if ((code = ffmpeg.avcodec_parameters_from_context(writer->stream->codecpar, encoder)) < 0) {
        error += "out of memory for the muxer";
        return false;
    }
    options = Dictionary(settings.muxerOptions);
    code = ffmpeg.avformat_write_header(muxer, &options);
    unused = Unused(options);
    ffmpeg.av_dict_free(&options);
    if (code < 0 || !unused.empty()) {
        error += std::string("the ") + settings.muxer + " muxer cannot start: " +
                 (code < 0 ? Why(code) : "it takes no option " + unused);
        return false;
    }
    error.clear();
    return true;
}

// Sends a frame (null: the end) and passes on every packet the encoder has ready.
static bool Encode(ClipWriter *writer, const AVFrame *frame, std::string &error)
{
    int code = ffmpeg.avcodec_send_frame(writer->encoder, frame);
    while (code >= 0) {
        code = ffmpeg.avcodec_receive_packet(writer->encoder, writer->packet);
        if (code == AVERROR(EAGAIN) || code == AVERROR_EOF)
            return true;
        if (code < 0)
            break;
        writer->packet->duration = 1;
        ffmpeg.av_packet_rescale_ts(writer->packet, writer->encoder->time_base, writer->stream->time_base);
        writer->packet->stream_index = writer->stream->index;
        code = ffmpeg.av_interleaved_write_frame(writer->muxer, writer->packet);
    }
    error = "--video " + writer->shownPath + ": cannot encode: " + Why(code);
    return false;
}

// Marks the rows that differ from the frame encoded last, and keeps them for the next: a frame of play
// changes few rows, and only those are converted again. Every row is marked at the first frame.
static void MarkChangedRows(ClipWriter *writer, const uint32_t *pixels, int32_t width, int32_t height)
{
    bool first = writer->previous.empty();
    if (first) {
        writer->previous.assign(pixels, pixels + (size_t)width * (size_t)height);
        writer->changed.assign((size_t)height, 1);
        return;
    }
    size_t bytes = (size_t)width * sizeof(uint32_t);
    for (int32_t y = 0; y < height; y++) {
        const uint32_t *row = PictureRow(pixels, width, height, y);
        uint32_t *kept = writer->previous.data() + (row - pixels);
        writer->changed[(size_t)y] = memcmp(row, kept, bytes) != 0;
        if (writer->changed[(size_t)y])
            memcpy(kept, row, bytes);
    }
}

static void EnlargeRow(const uint32_t *source, int32_t width, int scale, uint32_t *row)
{
    for (int32_t x = 0; x < width; x++)
        std::fill_n(row + (size_t)x * scale, scale, source[x]);
}

// Converts the changed rows into the encoder's picture two rows at a time (they share a row of chroma),
// enlarged first at a scale above 1.
static bool FillVideoFrame(ClipWriter *writer, const uint32_t *pixels, int32_t width, int32_t height)
{
    int scale = writer->clip.scale;
    int32_t scaledWidth = width * scale;
    AVFrame *frame = writer->frame;
    for (int32_t pair = 0; pair < height * scale / 2; pair++) {
        int32_t top = 2 * pair / scale, bottom = (2 * pair + 1) / scale;
        if (!writer->changed[(size_t)top] && !writer->changed[(size_t)bottom])
            continue;
        const uint8_t *rows[1];
        int strides[1];
        if (scale == 1) {
            // bottom-up: the row below is stored before
            rows[0] = (const uint8_t *)PictureRow(pixels, width, height, top);
            strides[0] = -(int)(width * sizeof(uint32_t));
        } else {
            EnlargeRow(PictureRow(pixels, width, height, top), width, scale, writer->pair.data());
            EnlargeRow(PictureRow(pixels, width, height, bottom), width, scale, writer->pair.data() + scaledWidth);
            rows[0] = (const uint8_t *)writer->pair.data();
            strides[0] = (int)(scaledWidth * sizeof(uint32_t));
        }
        uint8_t *planes[3] = {frame->data[0] + (size_t)(2 * pair) * (size_t)frame->linesize[0],
                              frame->data[1] + (size_t)pair * (size_t)frame->linesize[1],
                              frame->data[2] + (size_t)pair * (size_t)frame->linesize[2]};
        if (ffmpeg.sws_scale(writer->converter, rows, strides, 0, 2, planes, frame->linesize) != 2)
            return false;
    }
    return true;
}

// A GIF at 50 frames a second shows, at its frame k, the clip's frame floor(6k / 5): five of every six.
static bool GifShows(int64_t offset)
{
    int64_t k = (offset * CLIP_GIF_RATE + CLIP_GAME_RATE - 1) / CLIP_GAME_RATE;
    return k * CLIP_GAME_RATE / CLIP_GIF_RATE == offset;
}

static void ShowProgress(ClipWriter *writer, int64_t frame)
{
    int64_t end = writer->clip.end;
    if (!writer->showProgress || frame >= end || ((frame + 1) % CLIP_GAME_RATE != 0 && frame + 1 != end))
        return;
    fprintf(stderr, "\rvekmora-sim: making %s: frame %lld of %lld (%d%%)", writer->shownPath.c_str(),
            (long long)frame + 1, (long long)end, (int)((frame + 1) * 100 / end));
    fflush(stderr);
    writer->progressShown = true;
}

static void ClearProgress(ClipWriter *writer)
{
    if (writer->progressShown)
        fputs("\r\033[K", stderr);
    writer->progressShown = false;
}

bool AddClipFrame(ClipWriter *writer, int64_t frame, const uint32_t *pixels, int32_t width, int32_t height,
                  std::string &error)
{
    ShowProgress(writer, frame);
    const ClipRequest &clip = writer->clip;
    if (frame < clip.first || frame >= clip.end)
        return true;
    bool gif = clip.format == CLIP_GIF;
    if (gif && !GifShows(frame - clip.first))
        return true;
    if (writer->encoder == nullptr && !OpenEncoder(writer, width, height, error))
        return false;
    int code = ffmpeg.av_frame_make_writable(writer->frame);
    if (code < 0) {
        error = "--video " + writer->shownPath + ": out of memory for a frame";
        return false;
    }
    MarkChangedRows(writer, pixels, width, height);
    if (gif) {
        FillGifFrame(writer->palettes, pixels, width, height, clip.scale, writer->changed.data(), writer->frame);
    } else if (!FillVideoFrame(writer, pixels, width, height)) {
        error = "--video " + writer->shownPath + ": the colour conversion failed";
        return false;
    }
    writer->frame->pts = writer->framesEncoded++;
    return Encode(writer, writer->frame, error);
}

bool FinishClip(ClipWriter *writer, OutputFile &output, std::string &error)
{
    ClearProgress(writer);
    if (!Encode(writer, nullptr, error))
        return false;
    int code = ffmpeg.av_write_trailer(writer->muxer);
    if (code >= 0) {
        ffmpeg.avio_flush(writer->io);
        code = writer->io->error;
    }
    if (code < 0) {
        error = "--video " + writer->shownPath + ": cannot complete the file: " + Why(code);
        return false;
    }
    return WriteOutput(output, writer->bytes.data(), writer->bytes.size(), error);
}

void FreeClip(ClipWriter *writer)
{
    if (writer == nullptr)
        return;
    ClearProgress(writer);
    ffmpeg.avformat_free_context(writer->muxer);
    FreeMemoryContext(writer->io);
    ffmpeg.avcodec_free_context(&writer->encoder);
    ffmpeg.sws_freeContext(writer->converter);
    ffmpeg.av_frame_free(&writer->frame);
    ffmpeg.av_packet_free(&writer->packet);
    delete writer;
}
