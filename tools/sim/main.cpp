// vekmora-sim: runs the game headless and deterministically, with scripted keys, a dump and pictures.
#include <stdio.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "applib/applib.h"
#include "applib/renderer.h"
#include "game/game.h"
#include "platform/win32.h"
#include "tools/sim/dump.h"
#include "tools/sim/frame_stats.h"
#include "tools/sim/hold_keys.h"
#include "tools/sim/keys_script.h"
#include "tools/sim/options.h"
#include "tools/sim/output_file.h"
#include "tools/sim/png.h"

// Exit statuses: bad arguments or input, and a failure to write an output.
static const int EXIT_BAD_INPUT = 2;
static const int EXIT_WRITE_FAILED = 1;
// No font draws the sprites: every picture would be blank.
static const int EXIT_NO_FONT = 1;

// The dump is written in pieces of about this size.
static const size_t DUMP_FLUSH_BYTES = 1 << 16;

static bool ReadWholeFile(const std::string &path, std::string &text, std::string &error)
{
    FILE *file = fopen(path.c_str(), "rb");
    if (file == nullptr) {
        error = "cannot read keys file " + path;
        return false;
    }
    char buffer[4096];
    size_t got;
    while ((got = fread(buffer, 1, sizeof buffer, file)) > 0)
        text.append(buffer, got);
    bool failed = ferror(file) != 0;
    fclose(file);
    if (failed) {
        error = "cannot read keys file " + path;
        return false;
    }
    return true;
}

static void HoldSimKeys(uint8_t keys)
{
    static const struct {
        uint8_t bit;
        int virtualKey;
    } KEY_MAP[] = {
        {SIM_KEY_LEFT, VK_LEFT}, {SIM_KEY_RIGHT, VK_RIGHT}, {SIM_KEY_UP, VK_UP},
        {SIM_KEY_DOWN, VK_DOWN}, {SIM_KEY_SPACE, VK_SPACE},
    };
    int held[5];
    size_t count = 0;
    for (const auto &key : KEY_MAP) {
        if (keys & key.bit)
            held[count++] = key.virtualKey;
    }
    HoldKeys(held, count);
}

static bool WritePicture(const std::string &path, std::string &error)
{
    std::vector<uint8_t> png;
    if (!EncodePng(backBuffer.bits, backBuffer.width, backBuffer.height, true, png)) {
        error = "out of memory for the picture " + path;
        return false;
    }
    OutputFile output;
    if (!OpenOutput(output, path, error))
        return false;
    fwrite(png.data(), 1, png.size(), output.file);
    return CommitOutput(output, error);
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

static bool FlushDump(OutputFile &dump, std::string &pending)
{
    if (dump.file != nullptr && !pending.empty())
        fwrite(pending.data(), 1, pending.size(), dump.file);
    pending.clear();
    return dump.file == nullptr || ferror(dump.file) == 0;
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

int main(int argc, char **argv)
{
    if (argc == 2 && std::string(argv[1]) == "--help") {
        printf("%s\n", SIM_USAGE);
        return 0;
    }
    SimOptions options;
    std::string error;
    if (!ParseOptions(argc - 1, argv + 1, options, error)) {
        fprintf(stderr, "vekmora-sim: %s\n%s\n", error.c_str(), SIM_USAGE);
        return EXIT_BAD_INPUT;
    }

    std::vector<KeyChange> changes;
    if (!options.keysPath.empty()) {
        std::string text;
        if (!ReadWholeFile(options.keysPath, text, error) || !ParseKeysScript(text, changes, error)) {
            fprintf(stderr, "vekmora-sim: %s: %s\n", options.keysPath.c_str(), error.c_str());
            return EXIT_BAD_INPUT;
        }
    }

    OutputFile dump;
    if (!options.dumpPath.empty() && !OpenOutput(dump, options.dumpPath, error)) {
        fprintf(stderr, "vekmora-sim: %s\n", error.c_str());
        return EXIT_BAD_INPUT;
    }

    std::vector<PictureRequest> pictures = options.pictures;
    std::stable_sort(pictures.begin(), pictures.end(),
                     [](const PictureRequest &a, const PictureRequest &b) { return a.frame < b.frame; });
    size_t nextPicture = 0;

// the renderer on the screen's DC, and the generator's state exactly the seed at frame 0
    InitRenderer(nullptr);
    if (!SpritesHaveInk()) {
        // The font code has said what is missing.
        fprintf(stderr, "vekmora-sim: the sprites cannot be drawn: no usable font\n");
        AbandonOutput(dump);
        return EXIT_NO_FONT;
    }
    StartGameOnce();
    SeedRandom(options.seed);

    // kept only for --stats, 8 bytes a frame
    std::vector<int64_t> frameNanoseconds;
    if (options.stats)
        frameNanoseconds.reserve((size_t)std::min<int64_t>(options.frames, 1 << 20));
    std::string pending;
    KeysPlayback playback;
    for (int64_t i = 0; i < options.frames; i++) {
        int32_t frame = frameCount;

// clear, set the keys, run one frame
        FillSurface(backBuffer, WHITE);
        HoldSimKeys(KeysAtFrame(changes, frame, playback));
        auto start = std::chrono::steady_clock::now();
        RunGameFrame();
        auto stop = std::chrono::steady_clock::now();
        if (options.stats)
            frameNanoseconds.push_back(std::chrono::duration_cast<std::chrono::nanoseconds>(stop - start).count());

// record what the frame left
        if (dump.file != nullptr) {
            AppendDumpLine(pending, frame);
            if (pending.size() >= DUMP_FLUSH_BYTES && !FlushDump(dump, pending)) {
                fprintf(stderr, "vekmora-sim: cannot write %s\n", dump.partialPath.c_str());
                AbandonOutput(dump);
                return EXIT_WRITE_FAILED;
            }
        }
        for (; nextPicture < pictures.size() && pictures[nextPicture].frame == i; nextPicture++) {
            if (!WritePicture(pictures[nextPicture].path, error)) {
                fprintf(stderr, "vekmora-sim: %s\n", error.c_str());
                AbandonOutput(dump);
                return EXIT_WRITE_FAILED;
            }
        }
    }

    if (dump.file != nullptr && (!FlushDump(dump, pending) || !CommitOutput(dump, error))) {
        fprintf(stderr, "vekmora-sim: %s\n", error.empty() ? "cannot write the dump" : error.c_str());
        AbandonOutput(dump);
        return EXIT_WRITE_FAILED;
    }
    if (options.stats)
        PrintStats(SummariseFrames(frameNanoseconds));
    return 0;
}
