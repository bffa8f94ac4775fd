// Clips of the simulator's frames: what the command line asks for, and the writer the run feeds.
#ifndef VEKMORA_TOOLS_SIM_CLIP_H
#define VEKMORA_TOOLS_SIM_CLIP_H

#include <stdint.h>

#include <string>

#include "tools/common/output_file.h"

// The largest --video-scale: 2560x1920, sixteen times the pixels to encode.
static const int32_t CLIP_SCALE_MAX = 4;
// The game runs and the video formats play at this many frames a second.
static const int32_t CLIP_GAME_RATE = 60;
// A GIF plays at this many: its delays are whole hundredths of a second, so 50 keeps every delay exact.
static const int32_t CLIP_GIF_RATE = 50;

enum ClipFormat { CLIP_WEBM, CLIP_MP4, CLIP_GIF };

struct ClipRequest {
    std::string path;  // --video; empty when no clip is asked for
    ClipFormat format = CLIP_WEBM;
    // --from and --to as given, for messages; empty when not given
    std::string fromText;
    std::string toText;
    // The clip holds the frames i with first <= i < end, i / 60 seconds being when frame i is shown.
    int64_t first = 0;
    int64_t end = -1;  // -1: the run's end
    int32_t scale = 1;  // --video-scale: each pixel becomes scale x scale
    bool scaleGiven = false;
};

// Called by the option parser: option is one of the clip's options.
bool IsClipOption(const std::string &option);

// Called by the option parser with a clip option and its value. False with error when the value is bad.
bool ParseClipOption(const std::string &option, const std::string &value, ClipRequest &clip, std::string &error);

// Called by the simulator's main once the run's length is known (frames, of a replay when replay is set):
// fixes the clip's end and checks that the clip is asked for, lies inside the run and is not empty.
bool CheckClipFrames(ClipRequest &clip, int64_t frames, bool replay, std::string &error);

// Row y, counting from the top, of a picture stored bottom-up as the back buffer is.
inline const uint32_t *PictureRow(const uint32_t *pixels, int32_t width, int32_t height, int32_t y)
{
    return pixels + (size_t)(height - 1 - y) * (size_t)width;
}

struct ClipWriter;

// Called by main before the outputs open, after CheckClipFrames: readies the encoder, loading FFmpeg's
// libraries the first time. Null with error when the format cannot be made here (a build without FFmpeg,
// its libraries missing, or without the encoder) or memory runs out; unavailable tells the first.
ClipWriter *StartClip(const ClipRequest &clip, bool &unavailable, std::string &error);

// Called by main after every frame of the run, frame counting from 0: encodes the picture (0x00RRGGBB,
// bottom-up rows) when the clip holds the frame, and keeps a progress line on a terminal. False with
// error when the encoder fails.
bool AddClipFrame(ClipWriter *writer, int64_t frame, const uint32_t *pixels, int32_t width, int32_t height,
                  std::string &error);

// Called by main after the clip's last frame: drains the encoder, completes the file (built in memory, so
// that the muxer can go back to write its index) and writes it to output, which main then commits.
bool FinishClip(ClipWriter *writer, OutputFile &output, std::string &error);

// Called however the run ends: clears the progress line and releases the encoder; null does nothing.
void FreeClip(ClipWriter *writer);

#endif
