// Parsing of the simulator's command line.
#include "tools/sim/options.h"

#include "tools/sim/whole_number.h"

const char SIM_USAGE[] =
    "usage: vekmora-sim --frames N [--seed S] [--keys FILE] [--dump FILE] [--png FRAME:FILE]... [--stats]";

bool ParseOptions(int argc, const char *const *argv, SimOptions &options, std::string &error)
{
    for (int i = 0; i < argc; i++) {
        std::string option = argv[i];
        bool takesValue = option == "--frames" || option == "--seed" || option == "--keys" ||
                          option == "--dump" || option == "--png";
        if (option == "--stats") {
            options.stats = true;
            continue;
        }
        if (!takesValue) {
            error = "unknown argument \"" + option + "\"";
            return false;
        }
        if (i + 1 >= argc) {
            error = option + " needs a value";
            return false;
        }
        std::string value = argv[++i];
        uint64_t number;
        if (option == "--frames") {
            if (!ParseWholeNumber(value, INT32_MAX, number)) {
                error = "--frames \"" + value + "\" is not a whole number from 0 to 2147483647";
                return false;
            }
            options.frames = (int64_t)number;
        } else if (option == "--seed") {
            if (!ParseWholeNumber(value, UINT32_MAX, number)) {
                error = "--seed \"" + value + "\" is not a whole number from 0 to 4294967295";
                return false;
            }
            options.seed = (uint32_t)number;
        } else if (option == "--keys" || option == "--dump") {
            if (value.empty()) {
                error = option + " needs a file name";
                return false;
            }
            (option == "--keys" ? options.keysPath : options.dumpPath) = value;
        } else {
            size_t colon = value.find(':');
            if (colon == std::string::npos || !ParseWholeNumber(value.substr(0, colon), INT32_MAX, number) ||
                colon + 1 == value.size()) {
                error = "--png \"" + value + "\" is not FRAME:FILE";
                return false;
            }
            options.pictures.push_back({(int64_t)number, value.substr(colon + 1)});
        }
    }
    if (options.frames < 0) {
        error = "--frames N is required";
        return false;
    }
    for (const PictureRequest &picture : options.pictures) {
        if (picture.frame >= options.frames) {
            error = "--png frame " + std::to_string(picture.frame) + " is not run (--frames " +
                    std::to_string(options.frames) + ")";
            return false;
        }
    }
    return true;
}
