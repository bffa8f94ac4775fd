// The simulator's command line.
#ifndef VEKMORA_TOOLS_SIM_OPTIONS_H
#define VEKMORA_TOOLS_SIM_OPTIONS_H

#include <stdint.h>

#include <string>
#include <vector>

#include "tools/sim/clip.h"

struct PictureRequest {
    int64_t frame;
    std::string path;
};

struct SimOptions {
    int64_t frames = -1;  // required
    uint32_t seed = 1;
    std::string keysPath;
    std::string replayPath;  // --replay: the frames, seed and keys are the replay's
    std::string dumpPath;
    std::vector<PictureRequest> pictures;
    bool stats = false;
    bool check = false;
    int32_t startFrame = 0;  // frameCount at the first frame
    ClipRequest clip;  // --video and its times and scale
    bool help = false;  // --help: nothing else is parsed
};

// Called by the simulator's main on its arguments (argv[0] excluded). Returns false with error saying
// what is wrong with which argument.
bool ParseOptions(int argc, const char *const *argv, SimOptions &options, std::string &error);

// The one-line usage text printed after an error, and with SIM_HELP's option list for --help.
extern const char SIM_USAGE[];
extern const char SIM_HELP[];

#endif
