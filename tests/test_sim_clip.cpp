// The clip writer on pictures the game never draws: GIF frames with a colour the first frame lacked, with
// more than 256 colours, and back, decoded again by FFmpeg; and rows changed alone in a video.
#include <stdlib.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include "tools/common/output_file.h"
#include "tools/sim/clip.h"

namespace {

const int32_t WIDTH = 64;
const int32_t HEIGHT = 48;

// A picture as the back buffer holds it: 0x00RRGGBB, rows bottom-up; colourAt takes (x, y from the top).
template <typename Colour> std::vector<uint32_t> Picture(Colour colourAt)
{
    std::vector<uint32_t> pixels((size_t)WIDTH * HEIGHT);
    for (int32_t y = 0; y < HEIGHT; y++)
        for (int32_t x = 0; x < WIDTH; x++)
            pixels[(size_t)(HEIGHT - 1 - y) * WIDTH + x] = colourAt(x, y);
    return pixels;
}

// Black text on white, a block of it at (left, top).
std::vector<uint32_t> Text(int32_t left, int32_t top)
{
    return Picture([=](int32_t x, int32_t y) {
        return x >= left && x < left + 10 && y >= top && y < top + 6 ? 0x000000u : 0xFFFFFFu;
    });
}

// count colours, one per pixel in reading order and then repeated
std::vector<uint32_t> Colours(uint32_t count)
{
    return Picture([=](int32_t x, int32_t y) { return ((uint32_t)(y * WIDTH + x) % count) * 0x010203u & 0xFFFFFF; });
}

struct TempFolder {
    std::string path;
    TempFolder()
    {
        char name[] = "/tmp/test_sim_clip.XXXXXX";
        path = mkdtemp(name);
    }
    ~TempFolder() { EXPECT_EQ(system(("rm -rf '" + path + "'").c_str()), 0); }
};

// Makes the clip of frames 0 to pictures.size() - 1 at path; empty when it is made, else why not.
std::string MakeClip(const std::string &path, ClipFormat format, const std::vector<std::vector<uint32_t>> &pictures)
{
    ClipRequest request;
    request.path = path;
    request.format = format;
    request.end = (int64_t)pictures.size();
    bool unavailable = false;
    std::string error;
    ClipWriter *writer = StartClip(request, unavailable, error);
    if (writer == nullptr)
        return error;
    OutputFile output;
    bool made = OpenOutput(output, path, error);
    for (size_t i = 0; made && i < pictures.size(); i++)
        made = AddClipFrame(writer, (int64_t)i, pictures[i].data(), WIDTH, HEIGHT, error);
    made = made && FinishClip(writer, output, error) && CommitOutput(output, error);
    FreeClip(writer);
    if (!made)
        AbandonOutput(output);
    return made ? "" : error;
}

// Every frame of a clip decoded to 0x00RRGGBB, rows top-down.
std::vector<std::vector<uint32_t>> Decode(const std::string &path)
{
    std::vector<std::vector<uint32_t>> frames;
    AVFormatContext *input = nullptr;
    if (avformat_open_input(&input, path.c_str(), nullptr, nullptr) < 0)
        return frames;
    avformat_find_stream_info(input, nullptr);
    const AVCodec *codec = avcodec_find_decoder(input->streams[0]->codecpar->codec_id);
    AVCodecContext *decoder = avcodec_alloc_context3(codec);
    avcodec_parameters_to_context(decoder, input->streams[0]->codecpar);
    avcodec_open2(decoder, codec, nullptr);
    AVPacket *packet = av_packet_alloc();
    AVFrame *frame = av_frame_alloc();
    SwsContext *converter = nullptr;
    auto receive = [&]() {
        while (avcodec_receive_frame(decoder, frame) == 0) {
            converter = sws_getCachedContext(converter, frame->width, frame->height, (AVPixelFormat)frame->format,
                                             frame->width, frame->height, AV_PIX_FMT_BGR0, SWS_POINT, nullptr,
                                             nullptr, nullptr);
            std::vector<uint32_t> pixels((size_t)frame->width * frame->height);
            uint8_t *rows[1] = {(uint8_t *)pixels.data()};
            int strides[1] = {frame->width * 4};
            sws_scale(converter, frame->data, frame->linesize, 0, frame->height, rows, strides);
            for (uint32_t &pixel : pixels)
                pixel &= 0xFFFFFF;
            frames.push_back(pixels);
        }
    };
    while (av_read_frame(input, packet) >= 0) {
        avcodec_send_packet(decoder, packet);
        av_packet_unref(packet);
        receive();
    }
    avcodec_send_packet(decoder, nullptr);
    receive();
    sws_freeContext(converter);
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&decoder);
    avformat_close_input(&input);
    return frames;
}

// The largest difference of one channel between a decoded frame and a picture (bottom-up).
int LargestDifference(const std::vector<uint32_t> &decoded, const std::vector<uint32_t> &picture)
{
    int largest = 0;
    for (int32_t y = 0; y < HEIGHT; y++) {
        for (int32_t x = 0; x < WIDTH; x++) {
            uint32_t a = decoded[(size_t)y * WIDTH + x], b = picture[(size_t)(HEIGHT - 1 - y) * WIDTH + x];
            for (int shift = 0; shift < 24; shift += 8)
                largest = std::max(largest, abs((int)(a >> shift & 0xFF) - (int)(b >> shift & 0xFF)));
        }
    }
    return largest;
}

bool ClipsAreBuilt()
{
    ClipRequest request;
    request.path = "probe.gif";
    request.format = CLIP_GIF;
    bool unavailable = false;
    std::string error;
    ClipWriter *writer = StartClip(request, unavailable, error);
    FreeClip(writer);
    return writer != nullptr;
}

TEST(SimClip, GifFramesKeepTheirColoursAcrossPaletteChanges)
{
    if (!ClipsAreBuilt())
        GTEST_SKIP() << "built without FFmpeg's libraries";
    TempFolder folder;
    std::vector<uint32_t> red = Text(5, 5);
    for (int32_t x = 0; x < WIDTH; x++)
        red[(size_t)(HEIGHT - 1 - 30) * WIDTH + x] = 0xFF0000;
    // the picture, and the largest difference of a channel allowed after decoding; the GIF shows five of
    // every six frames, so the sixth (index 5) is never seen
    struct Case {
        std::vector<uint32_t> picture;
        int difference;
    };
    const std::vector<Case> cases = {
        {Text(5, 5), 0},
        {red, 0},           // a colour the first frame lacks: a palette of its own
        {Text(20, 30), 0},  // back to the first palette: the rows kept from the last frame are redone
        {Colours(300), 43}, // more than 256: the nearest of 8 levels of red and green, 4 of blue
        {Text(40, 10), 0},
        {Colours(3), 0},    // never shown
        {Colours(256), 0},
        {Text(41, 10), 0},  // one block moved by one pixel: only its rows change
    };
    std::vector<std::vector<uint32_t>> pictures;
    for (const Case &c : cases)
        pictures.push_back(c.picture);
    std::string path = folder.path + "/palettes.gif";
    ASSERT_EQ(MakeClip(path, CLIP_GIF, pictures), "");
    std::vector<std::vector<uint32_t>> frames = Decode(path);
    ASSERT_EQ(frames.size(), cases.size() - 1);
    for (size_t i = 0, shown = 0; i < cases.size(); i++) {
        if (i == 5)
            continue;
        int difference = LargestDifference(frames[shown++], cases[i].picture);
        EXPECT_LE(difference, cases[i].difference) << "frame " << i;
        if (cases[i].difference == 0)
            EXPECT_EQ(difference, 0) << "frame " << i;
        else
            EXPECT_GT(difference, 0) << "frame " << i << ": 300 colours cannot all be exact";
    }
}

TEST(SimClip, VideoRowsChangedAloneArriveWithTheRest)
{
    if (!ClipsAreBuilt())
        GTEST_SKIP() << "built without FFmpeg's libraries";
    TempFolder folder;
    // blocks moving down and across, so that each frame changes other rows, an odd number of them
    std::vector<std::vector<uint32_t>> pictures;
    for (int32_t i = 0; i < 30; i++)
        pictures.push_back(Text(i * 2 % 50, i * 3 % 40 + 1));
    for (ClipFormat format : {CLIP_WEBM, CLIP_MP4}) {
        std::string path = folder.path + (format == CLIP_WEBM ? "/rows.webm" : "/rows.mp4");
        ASSERT_EQ(MakeClip(path, format, pictures), "");
        std::vector<std::vector<uint32_t>> frames = Decode(path);
        ASSERT_EQ(frames.size(), pictures.size()) << path;
        for (size_t i = 0; i < frames.size(); i++)
            EXPECT_LT(LargestDifference(frames[i], pictures[i]), 96) << path << " frame " << i;
    }
}

}  // namespace
