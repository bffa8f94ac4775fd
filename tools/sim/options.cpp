// Parsing of the simulator's command line.
#include "tools/sim/options.h"

#include "base/quote.h"
#include "base/whole_number.h"

// Turns the argument list into a SimOptions in one left-to-right pass, then makes the checks that
// need the whole line: --replay against the options it replaces, a missing --frames, and the
// pictures against the frame count and the dump path. Those wait until after the loop because
// options may come in any order. The first fault ends the parse with its text in error, and
// options may by then be partly filled. The clip's options are handed on to ParseClipOption.
const char SIM_USAGE[] = "usage: vekmora-sim --frames N [--seed S] [--keys FILE] [--dump FILE] [--png FRAME:FILE]... "
                         "[--stats] [--check] [--start-frame F] [CLIP]\n"
                         "       vekmora-sim --replay FILE [--dump FILE] [--png FRAME:FILE]... [--stats] [--check] "
                         "[CLIP]\n"
                         "CLIP:  --video OUT [--from T] [--to T] [--video-scale N]";

// Ends with its own newline, unlike SIM_USAGE, because main prints the two as "%s\n%s".
const char SIM_HELP[] =
    "Runs the game headless and deterministically; frames are numbered from 0.\n"
    "  --frames N         run N frames (0 to 2147483647)\n"
    "  --seed S           the generator's state at frame 0 (0 to 4294967295, default 1)\n"
    "  --keys FILE        lines \"FRAME KEYS\": the keys (L R U D S, - for none) held from that frame on\n"
    "  --dump FILE        one JSON line per frame with the game's state; - for standard output\n"
    "  --png FRAME:FILE   the picture after that frame, as PNG (may be given many times)\n"
    "  --stats            print the mean, median and 99th percentile of the frame times\n"
    "  --check            after every frame, check the game's invariants; exit 1 on the first broken one\n"
    "  --start-frame F    the game clock at the first frame (default 0); it wraps after 2147483647\n"
    "  --replay FILE      play a replay and verify its checks: its seed, keys and frames in place of the above\n"
    "  --video OUT        a clip of the frames: OUT.webm (VP9), OUT.mp4 (H.264), both at 60 frames a second,\n"
    "                     or OUT.gif at 50 (five frames of six)\n"
    "  --from T, --to T   the clip holds the frames shown from --from up to but not including --to, in seconds\n"
    "                     (frame i is shown at i/60 s); by default the first frame and the last\n"
    "  --video-scale N    each pixel of the clip N x N pixels (1 to 4, default 1)\n"
    "Exit status: 0 done (a replay verified, or cut and verified as far as it goes), 1 an output could not be\n"
    "written, a check failed or a replay desynced, 2 bad arguments or input, 3 a replay made with other rules.\n";

// The callers narrow number with a plain cast, so max must fit the field it ends in: --seed passes
// UINT32_MAX for a uint32_t, --start-frame INT32_MAX for an int32_t.
static bool ParseNumber(const std::string &option, const std::string &value, uint64_t max, uint64_t &number,
                        std::string &error)
{
    if (ParseWholeNumber(value, max, number))
        return true;
    error = option + " " + Quote(value) + " is not a whole number from 0 to " + std::to_string(max);
    return false;
}

bool ParseOptions(int argc, const char *const *argv, SimOptions &options, std::string &error)
{
    // A replay brings its own frames, seed and keys: the options that give them go without it.
    bool replayGiven = false;
    // The latest option seen that clashes with --replay, empty if there was none. With "--seed 5
    // --frames 10 --replay r" the message names --frames.
    std::string runGiven;
    for (int i = 0; i < argc; i++) {
        std::string option = argv[i];
        // Returns before the closing checks, so --help works without --frames. A fault in an
        // earlier argument still wins.
        if (option == "--help") {
            options.help = true;
            return true;
        }
        if (option == "--stats" || option == "--check") {
            (option == "--stats" ? options.stats : options.check) = true;
            continue;
        }
        // Must come before the takesValue test, which doesn't list the clip's options and would
        // refuse them as unknown.
        if (IsClipOption(option)) {
            if (i + 1 >= argc) {
                error = option + " needs a value";
                return false;
            }
            if (!ParseClipOption(option, argv[++i], options.clip, error))
                return false;
            continue;
        }
        bool takesValue = option == "--frames" || option == "--seed" || option == "--keys" || option == "--dump" ||
                          option == "--png" || option == "--start-frame" || option == "--replay";
        // Tested before the value is looked for, so a mistyped last argument is called unknown
        // rather than short of a value.
        if (!takesValue) {
            error = "unknown argument " + Quote(option);
            return false;
        }
        if (i + 1 >= argc) {
            error = option + " needs a value";
            return false;
        }
        // The next argument is the value whatever it looks like: "--dump --stats" names a file
        // "--stats".
        std::string value = argv[++i];
        uint64_t number;
        if (option == "--frames" || option == "--seed" || option == "--start-frame")
            runGiven = option;
        if (option == "--frames") {
            if (!ParseNumber(option, value, INT32_MAX, number, error))
                return false;
            options.frames = (int64_t)number;
        } else if (option == "--seed") {
            if (!ParseNumber(option, value, UINT32_MAX, number, error))
                return false;
            options.seed = (uint32_t)number;
        } else if (option == "--start-frame") {
            if (!ParseNumber(option, value, INT32_MAX, number, error))
                return false;
            options.startFrame = (int32_t)number;
        } else if (option == "--keys" || option == "--dump" || option == "--replay") {
            // An empty path means "not given" to the rest of the simulator, so an empty value
            // would silently drop the option.
            if (value.empty()) {
                error = option + " needs a file name";
                return false;
            }
            (option == "--keys" ? options.keysPath : option == "--dump" ? options.dumpPath : options.replayPath) = value;
            if (option == "--replay")
                replayGiven = true;
            else if (option == "--keys")
                runGiven = option;
        } else {
            // Only the first colon splits, so the path may hold more: "10:C:\a.png" is frame 10
            // and "C:\a.png". "5" has no colon and "5:" has no path, so both are refused.
            size_t colon = value.find(':');
            if (colon == std::string::npos || !ParseWholeNumber(value.substr(0, colon), INT32_MAX, number) ||
                colon + 1 == value.size()) {
                error = "--png " + Quote(value) + " is not FRAME:FILE";
                return false;
            }
            options.pictures.push_back({(int64_t)number, value.substr(colon + 1)});
        }
    }
    if (replayGiven && !runGiven.empty()) {
        error = "--replay gives the frames, the seed and the keys: " + runGiven + " goes without it";
        return false;
    }
    // frames stays -1 until --frames is read, so "--frames 0" is accepted as a run of no frames.
    if (options.frames < 0 && !replayGiven) {
        error = "--frames N is required, or --replay FILE";
        return false;
    }
    for (const PictureRequest &picture : options.pictures) {
        // With "--frames 10" the last frame is 9, so "--png 10:a.png" is refused. A replay's
        // length isn't known yet; LoadReplay makes the same check once it is read.
        if (!replayGiven && picture.frame >= options.frames) {
            error = "--png frame " + std::to_string(picture.frame) + " is not run (--frames " +
                    std::to_string(options.frames) + "; frames are numbered from 0)";
            return false;
        }
        // Compares the spelling only; OpenAll later compares the destinations. Without --dump
        // nothing matches, since a picture's path is never empty.
        if (picture.path == options.dumpPath) {
            error = "--dump and --png both name " + Printable(picture.path);
            return false;
        }
    }
    return true;
}
