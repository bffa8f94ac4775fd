// vekmora-sim: runs the game headless and deterministically, with scripted keys, a dump and pictures.
#include <errno.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <chrono>
#include <new>
#include <string>
#include <vector>

#include "applib/applib.h"
#include "applib/frame_step.h"
#include "applib/renderer.h"
#include "applib/replay_text.h"
#include "applib/state_hash.h"
#include "base/quote.h"
#include "game/game.h"
#include "platform/win32.h"
#include "tools/common/output_file.h"
#include "tools/common/png.h"
#include "tools/sim/clip.h"
#include "tools/sim/dump.h"
#include "tools/sim/frame_stats.h"
#include "tools/sim/invariants.h"
#include "tools/sim/options.h"

// Exit statuses: bad arguments, input or destination; an output that could not be written (the system ran
// out of something), or a broken check.
static const int EXIT_BAD_INPUT = 2;
static const int EXIT_FAILED = 1;
// A replay made with other rules than the game's: it cannot be played again.
static const int EXIT_OTHER_RULES = 3;
// No font draws the sprites: every picture would be blank.
static const int EXIT_NO_FONT = 1;
// The system would not give the memory for a surface, the font or a frame's drawing.
static const int EXIT_NO_MEMORY = 1;

// What the run is doing, for the message when memory runs out at any depth.
static const char *doing = "starting";

// The dump is written in pieces of about this size.
static const size_t DUMP_FLUSH_BYTES = 1 << 16;

// Every output of the run, created before its first frame so that a bad destination ends it at once.
struct Outputs {
    OutputFile dump;
    std::vector<PictureRequest> pictures;  // in frame order
    std::vector<OutputFile> pictureFiles;  // one per request
    OutputFile video;
    ClipWriter *clip = nullptr;  // the clip's encoder while --video is being made
};

// The replay being verified, or the keys file, released however the run ends.
struct ReplayHeld {
    Replay replay = {};
    ~ReplayHeld() { FreeReplay(&replay); }
};

// Reads the replay and takes its frames and seed; a --png past its frames is refused as for a run. A
// replay of other rules plays no frame: nothing more is asked of it.
static bool LoadReplay(SimOptions &options, ReplayHeld &held, int &status, std::string &error)
{
    char fault[REPLAY_ERROR_SIZE];
    ReplayFileResult result = ReadReplayFile(options.replayPath.c_str(), &held.replay, fault);
    status = result == REPLAY_FILE_NO_MEMORY ? EXIT_NO_MEMORY : EXIT_BAD_INPUT;
    if (result != REPLAY_FILE_READ) {
        error = fault;
        return false;
    }
    options.frames = held.replay.frames;
    options.seed = held.replay.seed;
    for (const PictureRequest &picture : options.pictures) {
        if (!ReplayRulesDiffer(&held.replay) && picture.frame >= options.frames) {
            error = "--png frame " + std::to_string(picture.frame) + " is not run (the replay has " +
                    std::to_string(options.frames) + " frames; frames are numbered from 0)";
            return false;
        }
    }
    return true;
}

static void AbandonAll(Outputs &outputs)
{
    AbandonOutput(outputs.dump);
    for (OutputFile &file : outputs.pictureFiles)
        AbandonOutput(file);
    AbandonOutput(outputs.video);
    FreeClip(outputs.clip);
    outputs.clip = nullptr;
}

// The clip's destination against another output's: false with error when they are one file.
static bool ApartFromVideo(const std::string &video, const char *option, const std::string &other,
                           std::string &error)
{
    if (video.empty() || other.empty() || !SameDestination(video, other))
        return true;
    error = "--video " + Printable(video) + " and " + option + " " + Printable(other) + " name the same file";
    return false;
}

static bool OpenAll(const SimOptions &options, Outputs &outputs, int &status, std::string &error)
{
    outputs.pictures = options.pictures;
    std::stable_sort(outputs.pictures.begin(), outputs.pictures.end(),
                     [](const PictureRequest &a, const PictureRequest &b) { return a.frame < b.frame; });
    outputs.pictureFiles.resize(outputs.pictures.size());
    status = EXIT_BAD_INPUT;
    // the later rename would silently replace the other output
    for (const PictureRequest &picture : outputs.pictures) {
        if (!options.dumpPath.empty() && SameDestination(options.dumpPath, picture.path)) {
            error = "--dump " + Printable(options.dumpPath) + " and --png " + Printable(picture.path) +
                    " name the same file";
            return false;
        }
    }
    if (!ApartFromVideo(options.clip.path, "--dump", options.dumpPath, error))
        return false;
    for (const PictureRequest &picture : outputs.pictures) {
        if (!ApartFromVideo(options.clip.path, "--png", picture.path, error))
            return false;
    }
    ReserveOutputs(outputs.pictures.size() + 2);
    OutputFile *last = &outputs.dump;
    bool opened = options.dumpPath.empty() || OpenOutput(outputs.dump, options.dumpPath, error);
    for (size_t i = 0; opened && i < outputs.pictures.size(); i++) {
        last = &outputs.pictureFiles[i];
        opened = OpenOutput(*last, outputs.pictures[i].path, error);
    }
    if (opened && !options.clip.path.empty()) {
        last = &outputs.video;
        opened = OpenOutput(*last, options.clip.path, error);
    }
    if (opened)
        return true;
    if (last->lackedResource)
        status = EXIT_FAILED;
    AbandonAll(outputs);
    return false;
}

// Pictures are committed in frame order, so of two with one name the later frame's stays; the dump last.
static bool CommitAll(Outputs &outputs, std::string &error)
{
    for (OutputFile &file : outputs.pictureFiles) {
        if (!CommitOutput(file, error))
            return false;
    }
    if (outputs.video.file != nullptr && !CommitOutput(outputs.video, error))
        return false;
    return outputs.dump.file == nullptr || CommitOutput(outputs.dump, error);
}

static bool WritePicture(OutputFile &output, std::string &error)
{
    std::vector<uint8_t> png;
    if (!EncodePng(backBuffer.bits, backBuffer.width, backBuffer.height, true, png)) {
        error = "out of memory for the picture " + Printable(output.path);
        return false;
    }
    // flushed now, so a stream destination gets the picture at its frame
    if (!WriteOutput(output, png.data(), png.size(), error))
        return false;
    if (fflush(output.file) != 0) {
        error = "cannot write " + Printable(output.path) + ": " + strerror(errno);
        return false;
    }
    return true;
}

// Checks the clip's times against the run's frames and starts its encoder, when --video is given.
static bool StartClipAsked(SimOptions &options, Outputs &outputs, std::string &error)
{
    if (!CheckClipFrames(options.clip, options.frames, !options.replayPath.empty(), error))
        return false;
    if (options.clip.path.empty())
        return true;
    bool unavailable;
    outputs.clip = StartClip(options.clip, unavailable, error);
    if (outputs.clip == nullptr && !unavailable)
        throw std::bad_alloc();
    return outputs.clip != nullptr;
}

// Completes the clip into its output, or drops it when a desync stopped the run before its last frame.
static bool FinishClipMade(const SimOptions &options, Outputs &outputs, int64_t desyncAfter, std::string &error)
{
    if (outputs.clip == nullptr)
        return true;
    bool cut = desyncAfter >= 0 && desyncAfter < options.clip.end;
    if (!cut && !FinishClip(outputs.clip, outputs.video, error))
        return false;
    FreeClip(outputs.clip);
    outputs.clip = nullptr;
    if (cut) {
        fprintf(stderr, "vekmora-sim: --video %s is not made: the replay desyncs before its end\n",
                Printable(options.clip.path).c_str());
        AbandonOutput(outputs.video);
    }
    return true;
}

// One sprite drawn on the cleared back buffer leaves ink: a font draws the sprites.
static bool SpritesHaveInk(void)
{
    FillSurface(backBuffer, WHITE);
    DrawSprite("0", 0, 0);
    bool ink = false;
    for (int32_t y = 0; y < backBuffer.height; y++)
        for (int32_t x = 0; x < 8; x++)
            ink = ink || (backBuffer.bits[y * backBuffer.width + x] & 0xFFFFFF) != WHITE;
    return ink;
}

static void PrintStats(const FrameStats &stats)
{
    printf("frames %lld\n", (long long)stats.frames);
    if (stats.frames == 0)
        return;
    printf("mean %.3f us\n", stats.meanMicroseconds);
    printf("median %.3f us\n", stats.medianMicroseconds);
    printf("p99 %.3f us\n", stats.p99Microseconds);
}

// The run stops: says why and leaves no output half-made. Returns status, for the caller to return.
static int Stop(Outputs &outputs, int status, const std::string &why)
{
    // first, so that a progress line is gone
    AbandonAll(outputs);
    fprintf(stderr, "vekmora-sim: %s\n", why.c_str());
    return status;
}

// The replay's verdict, on standard output unless the dump is there: verified or cut (exit 0), desync
// (exit 1), made with other rules (exit 3).
static int SayVerdict(const Replay &replay, int64_t desyncAfter, bool dumpOnStandardOutput)
{
    FILE *out = dumpOnStandardOutput ? stderr : stdout;
    char verdict[REPLAY_VERDICT_SIZE];
    ReplayOutcome outcome = ReplayVerdict(&replay, desyncAfter, verdict);
    fprintf(out, "%s\n", verdict);
    if (fflush(out) != 0 && out == stdout) {
        fprintf(stderr, "vekmora-sim: cannot write the verdict: %s\n", strerror(errno));
        return EXIT_FAILED;
    }
    return outcome == REPLAY_OTHER_RULES ? EXIT_OTHER_RULES : outcome == REPLAY_DESYNC ? EXIT_FAILED : 0;
}

// The whole run; outputs is the caller's, so that a failure thrown from any depth can abandon them.
static int Simulate(int argc, char **argv, Outputs &outputs)
{
    SimOptions options;
    std::string error;
    doing = "reading the arguments";
    if (!ParseOptions(argc - 1, argv + 1, options, error)) {
        fprintf(stderr, "vekmora-sim: %s\n%s\n", error.c_str(), SIM_USAGE);
        return EXIT_BAD_INPUT;
    }
    if (options.help) {
        printf("%s\n%s", SIM_USAGE, SIM_HELP);
        if (fflush(stdout) == 0 && ferror(stdout) == 0)
            return 0;
        return Stop(outputs, EXIT_FAILED, std::string("cannot write the help: ") + strerror(errno));
    }

    ReplayHeld keys;
    doing = "reading the keys file";
    if (!options.keysPath.empty()) {
        char fault[REPLAY_ERROR_SIZE];
        ReplayFileResult result = ReadKeysFile(options.keysPath.c_str(), options.frames, &keys.replay, fault);
        if (result != REPLAY_FILE_READ)
            return Stop(outputs, result == REPLAY_FILE_NO_MEMORY ? EXIT_NO_MEMORY : EXIT_BAD_INPUT, fault);
    }
    ReplayHeld held;
    bool verifying = !options.replayPath.empty();
    int status = 0;
    if (verifying && !LoadReplay(options, held, status, error))
        return Stop(outputs, status, error);
    const Replay &replay = held.replay;
    // no frame of other rules is played: the verdict comes at once
    if (verifying && ReplayRulesDiffer(&replay))
        return SayVerdict(replay, -1, options.dumpPath == "-");
    // the keys come from the replay verified, else from the keys file (none without one)
    const Replay &script = verifying ? replay : keys.replay;
    doing = "starting the clip";
    if (!StartClipAsked(options, outputs, error))
        return Stop(outputs, EXIT_BAD_INPUT, error);

    doing = "creating the outputs";
    if (!OpenAll(options, outputs, status, error))
        return Stop(outputs, status, error);
    size_t nextPicture = 0;

// the renderer on the screen's DC, the generator's state exactly the seed at frame 0, the clock where asked
    doing = "starting the game";
    if (!InitRenderer(nullptr))
        return Stop(outputs, EXIT_NO_MEMORY,
                    "out of memory: the 640x480 back buffer and the text strip cannot be created");
    // From here a drawing call refused memory says so in the last error, which no success clears.
    SetLastError(ERROR_SUCCESS);
    // The font code has said what is missing, or what memory it was refused.
    if (!SpritesHaveInk())
        return Stop(outputs, EXIT_NO_FONT, GetLastError() == ERROR_NOT_ENOUGH_MEMORY
                                               ? "out of memory: the sprites cannot be drawn"
                                               : "the sprites cannot be drawn: no usable font");
    StartGameOnce();
    SeedRandom(options.seed);
    frameCount = options.startFrame;

    // kept only for --stats
    FrameSamples samples;
    if (options.stats)
        samples.kept.reserve((size_t)std::min<int64_t>(options.frames, FRAME_SAMPLE_MAX));
    std::string pending;
    ReplayPlayback playback = {};
    // The frames run so far when a replay's check failed, or -1.
    int64_t desyncAfter = -1;
    if (verifying && ReplayWantsHash(&replay, &playback, 0) &&
        !ReplayHashMatches(&replay, &playback, 0, GameStateHash()))
        desyncAfter = 0;
    Progress progress;
    doing = "running the frames";
    for (int64_t i = 0; i < options.frames && desyncAfter < 0; i++) {
        int32_t frame = frameCount;

// run one frame with its keys
        uint8_t frameKeys = ReplayKeysAt(&script, &playback, (int32_t)i);
        auto start = std::chrono::steady_clock::now();
        RunFrame(frameKeys);
        auto stop = std::chrono::steady_clock::now();
        if (options.stats)
            AddFrame(samples, std::chrono::duration_cast<std::chrono::nanoseconds>(stop - start).count());
        // a sprite left out would spoil the frame's picture
        if (GetLastError() == ERROR_NOT_ENOUGH_MEMORY)
            return Stop(outputs, EXIT_NO_MEMORY, "out of memory: frame " + std::to_string(i) + " (frameCount " +
                                                     std::to_string(frame) + ") cannot be drawn");

// hold the frame to the replay's checks: the outputs end with the frame that broke one
        if (verifying && ReplayWantsHash(&replay, &playback, i + 1) &&
            !ReplayHashMatches(&replay, &playback, i + 1, GameStateHash()))
            desyncAfter = i + 1;

// hold the frame to the invariants
        if (options.check) {
            std::string broken = BrokenInvariant(progress);
            if (!broken.empty())
                return Stop(outputs, EXIT_FAILED, "after frame " + std::to_string(i) + " (frameCount " +
                                                      std::to_string(frame) + "): " + broken);
        }

// record what the frame left
        if (outputs.dump.file != nullptr) {
            AppendDumpLine(pending, frame);
            if (pending.size() >= DUMP_FLUSH_BYTES) {
                bool written = WriteOutput(outputs.dump, pending.data(), pending.size(), error);
                pending.clear();
                if (!written)
                    return Stop(outputs, EXIT_FAILED, error);
            }
        }
        for (; nextPicture < outputs.pictures.size() && outputs.pictures[nextPicture].frame == i; nextPicture++) {
            if (!WritePicture(outputs.pictureFiles[nextPicture], error))
                return Stop(outputs, EXIT_FAILED, error);
        }
        if (outputs.clip != nullptr &&
            !AddClipFrame(outputs.clip, i, backBuffer.bits, backBuffer.width, backBuffer.height, error))
            return Stop(outputs, EXIT_FAILED, error);
    }

    // pictures of frames a desync left unplayed are not made
    if (nextPicture < outputs.pictures.size()) {
        for (size_t i = nextPicture; i < outputs.pictures.size(); i++) {
            fprintf(stderr, "vekmora-sim: --png %lld:%s is not made: the replay desyncs before it\n",
                    (long long)outputs.pictures[i].frame, Printable(outputs.pictures[i].path).c_str());
            AbandonOutput(outputs.pictureFiles[i]);
        }
        outputs.pictures.resize(nextPicture);
        outputs.pictureFiles.resize(nextPicture);
    }
    doing = "finishing the outputs";
    if (!FinishClipMade(options, outputs, desyncAfter, error))
        return Stop(outputs, EXIT_FAILED, error);
    if ((outputs.dump.file != nullptr && !WriteOutput(outputs.dump, pending.data(), pending.size(), error)) ||
        !CommitAll(outputs, error))
        return Stop(outputs, EXIT_FAILED, error);
    if (options.stats) {
        PrintStats(SummariseSamples(samples));
        if (fflush(stdout) != 0)
            return Stop(outputs, EXIT_FAILED, std::string("cannot write the statistics: ") + strerror(errno));
    }
    return verifying ? SayVerdict(replay, desyncAfter, options.dumpPath == "-") : 0;
}

int main(int argc, char **argv)
{
    HoldStandardStreams();
    CatchEndingSignals();
    Outputs outputs;
    try {
        return Simulate(argc, argv, outputs);
    } catch (const std::bad_alloc &) {
        // an abort would leave the temporaries behind
        AbandonAll(outputs);
        fprintf(stderr, "vekmora-sim: out of memory while %s\n", doing);
        return EXIT_NO_MEMORY;
    }
}
