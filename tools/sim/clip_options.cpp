// The clip's options: --video's format from its name, the times --from and --to, --video-scale.
#include "tools/sim/clip.h"

#include <ctype.h>

#include "base/quote.h"
#include "base/whole_number.h"

// A time is whole seconds and up to nine decimals; its seconds at most what the last frame a run can have
// is shown at (2147483646 / 60).
static const uint64_t TIME_SECONDS_MAX = 35791394;
static const size_t TIME_DECIMALS_MAX = 9;

// The ending has its dot and is in lower case, since FormatOfName compares it with a lowered name.
struct FormatName {
    const char *ending;
    ClipFormat format;
};
static const FormatName FORMAT_NAMES[] = {
    {".webm", CLIP_WEBM},
    {".mp4", CLIP_MP4},
    {".gif", CLIP_GIF},
};

bool IsClipOption(const std::string &option)
{
    return option == "--video" || option == "--from" || option == "--to" || option == "--video-scale";
}

// The format a name's ending (in any case) gives; false for any other name.
static bool FormatOfName(const std::string &path, ClipFormat &format)
{
    std::string lower;
    // The cast matters: tolower is undefined for the negative values a plain char can hold.
    for (char c : path)
        lower += (char)tolower((unsigned char)c);
    for (const FormatName &name : FORMAT_NAMES) {
        std::string ending = name.ending;
        // Something must stand before the ending: "a.GIF" passes, while ".gif" and "out/.gif" do
        // not.
        if (lower.size() > ending.size() && lower.compare(lower.size() - ending.size(), ending.size(), ending) == 0 &&
            lower[lower.size() - ending.size() - 1] != '/') {
            format = name.format;
            return true;
        }
    }
    return false;
}

// The first frame shown at or after text seconds: ceil(seconds * 60), worked out exactly from the digits.
static bool FrameOfTime(const std::string &text, int64_t &frame)
{
    size_t dot = text.find('.');
    std::string whole = text.substr(0, dot);
    std::string decimals = dot == std::string::npos ? "" : text.substr(dot + 1);
    uint64_t seconds, fraction = 0;
    if (!ParseWholeNumber(whole, TIME_SECONDS_MAX, seconds))
        return false;
    // "12" has no decimals and "12." is refused. Nine digits make at most 999999999, which fits
    // the UINT32_MAX limit.
    if (dot != std::string::npos &&
        (decimals.empty() || decimals.size() > TIME_DECIMALS_MAX || !ParseWholeNumber(decimals, UINT32_MAX, fraction)))
        return false;
    uint64_t unit = 1;
    for (size_t i = 0; i < decimals.size(); i++)
        unit *= 10;
    // In integers, as a double could round a time on a frame's edge to the wrong side. "12.5" has
    // unit 10: (120 + 5) * 60 = 7500, then (7500 + 9) / 10 = 750. "0.01" has unit 100: 60, then
    // 159 / 100 = 1, so it rounds up to frame 1. The largest time gives about 2.1e18, within
    // int64_t.
    uint64_t sixtieths = (seconds * unit + fraction) * CLIP_GAME_RATE;
    frame = (int64_t)((sixtieths + unit - 1) / unit);
    return true;
}

// Expects an option that IsClipOption accepts: whatever is not one of the names tested here is
// taken for --to. A refused value leaves clip as it was.
bool ParseClipOption(const std::string &option, const std::string &value, ClipRequest &clip, std::string &error)
{
    if (option == "--video") {
        if (!FormatOfName(value, clip.format)) {
            error = "--video " + Quote(value) + ": the name must end in .webm (VP9), .mp4 (H.264) or .gif";
            return false;
        }
        clip.path = value;
        return true;
    }
    if (option == "--video-scale") {
        uint64_t scale;
        if (!ParseWholeNumber(value, CLIP_SCALE_MAX, scale) || scale == 0) {
            error = "--video-scale " + Quote(value) + " is not a whole number from 1 to " +
                    std::to_string(CLIP_SCALE_MAX);
            return false;
        }
        clip.scale = (int32_t)scale;
        // Lets CheckClipFrames tell a scale that was asked for from the default, and refuse it
        // without --video.
        clip.scaleGiven = true;
        return true;
    }
    int64_t frame;
    if (!FrameOfTime(value, frame)) {
        error = option + " " + Quote(value) + " is not a time in seconds (such as 12 or 12.5) up to " +
                std::to_string(TIME_SECONDS_MAX);
        return false;
    }
    // The text is kept beside the frame for messages, and an empty text is how CheckClipFrames
    // knows the option was not given.
    if (option == "--from") {
        clip.fromText = value;
        clip.first = frame;
    } else {
        clip.toText = value;
        clip.end = frame;
    }
    return true;
}

// Frames as a length of time, for messages: "1394 frames, 23.233 s".
static std::string Length(int64_t frames)
{
    char seconds[32];
    snprintf(seconds, sizeof seconds, "%.3f", (double)frames / CLIP_GAME_RATE);
    return std::to_string(frames) + " frames, " + seconds + " s";
}

// Needs the run's frame count, so it comes after the options are parsed. The clip is first up to
// but not including end: --from 1 --to 2 gives frames 60 to 119.
bool CheckClipFrames(ClipRequest &clip, int64_t frames, bool replay, std::string &error)
{
    if (clip.path.empty()) {
        if (clip.fromText.empty() && clip.toText.empty() && !clip.scaleGiven)
            return true;
        error = "--from, --to and --video-scale go with --video OUT";
        return false;
    }
    std::string run = replay ? "the replay" : "the run";
    if (frames == 0) {
        error = "--video: " + run + " has no frames to make a clip of";
        return false;
    }
    if (clip.first >= frames) {
        error = "--from " + clip.fromText + " is at or past the end of " + run + " (" + Length(frames) + ")";
        return false;
    }
    // Without --to the clip runs to the last frame; this must be set before end is compared below.
    if (clip.toText.empty())
        clip.end = frames;
    if (clip.end > frames) {
        error = "--to " + clip.toText + " is past the end of " + run + " (" + Length(frames) + ")";
        return false;
    }
    // Only a given --to gets here, since an end of frames is past first. Two different times can
    // still meet: 0.001 and 0.01 both round up to frame 1.
    if (clip.end <= clip.first) {
        error = "--from " + (clip.fromText.empty() ? std::string("0") : clip.fromText) + " --to " + clip.toText +
                ": the clip would hold no frame (frame i is shown at i/60 s)";
        return false;
    }
    return true;
}
