// The simulator's command line: arguments split at zero bytes are parsed or refused, and what is
// accepted is inside the documented ranges.
#include <stdlib.h>

#include <string>
#include <vector>

#include "tools/sim/options.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::vector<std::string> words(1);
    for (size_t i = 0; i < size; i++) {
        if (data[i] == '\0')
            words.emplace_back();
        else
            words.back() += (char)data[i];
    }
    std::vector<const char *> argv;
    for (const std::string &word : words)
        argv.push_back(word.c_str());

    SimOptions options;
    std::string error;
    if (!ParseOptions((int)argv.size(), argv.data(), options, error)) {
        if (error.empty())
            abort();
        return 0;
    }
    if (options.help)
        return 0;
    // a replay brings its frames, seed and keys; they are checked against it once it is read
    bool replay = !options.replayPath.empty();
    if (replay && (options.frames != -1 || !options.keysPath.empty() || options.seed != 1 || options.startFrame != 0))
        abort();
    if ((!replay && options.frames < 0) || options.frames > INT32_MAX || options.startFrame < 0)
        abort();
    for (const PictureRequest &picture : options.pictures) {
        if (picture.frame < 0 || (!replay && picture.frame >= options.frames) || picture.path.empty() ||
            picture.path == options.dumpPath)
            abort();
    }
    return 0;
}
