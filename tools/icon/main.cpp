// vekmora-icon: draws the ship sprite with the game's own text drawing and writes it as square icons.
#include <stdio.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "base/whole_number.h"
#include "tools/common/output_file.h"
#include "tools/common/png.h"
#include "tools/icon/ico_file.h"
#include "tools/icon/icon_image.h"
#include "tools/icon/maskable_icon.h"
#include "tools/icon/ship_sprite.h"

// Turns command-line requests into icon files, all derived from one drawing of the ship sprite.
// The arguments are read in full first, so a bad one ends the run with exit code 2 before anything
// is drawn or written. The requests are then served in a fixed order whatever their order on the
// command line: plain PNGs, maskable PNGs, the Windows icon, the pixel header. Each image is built
// and encoded in memory before its file is opened, and the first failure ends the run with exit
// code 1, without undoing files already written.
static const char USAGE[] =
    "usage: vekmora-icon [--png SIZE:FILE]... [--maskable SIZE:FILE]... [--ico FILE] [--pixels SIZE:FILE]";

// The sizes in the Windows icon; Windows scales the nearest one for the sizes between.
static const int32_t ICO_SIZES[] = {16, 32, 48, 256};

// The largest PNG drawn: an installed web page asks for 512 px.
static const uint64_t PNG_SIZE_MAX = 512;
// A maskable icon's background: the page's own dark grey.
static const uint32_t MASKABLE_BACKGROUND = 0x111111;

struct IconRequest {
    int32_t size;
    std::string path;
};

// SIZE:FILE with SIZE a whole number from 1 to PNG_SIZE_MAX.
static bool ParseRequest(const std::string &text, IconRequest &request)
{
    size_t colon = text.find(':');
    // The first colon splits the text, so the path may hold more: "16:a:b.png" gives size 16 and
    // path "a:b.png". At most three characters may stand before it, enough for PNG_SIZE_MAX, and
    // neither side may be empty.
    if (colon == std::string::npos || colon == 0 || colon > 3 || colon + 1 == text.size())
        return false;
    uint64_t size = 0;
    if (!ParseWholeNumber(text.substr(0, colon), PNG_SIZE_MAX, size) || size < 1)
        return false;
    request = {(int32_t)size, text.substr(colon + 1)};
    return true;
}

// The icon as a C++ header for a backend that gives its window an icon: pixels 0xAARRGGBB, rows top-down.
static std::string PixelsHeader(const IconImage &icon)
{
    std::string text = "// Made by vekmora-icon at build time: the window icon, the ship scaled into a square.\n";
    text += "static const int WINDOW_ICON_SIZE = " + std::to_string(icon.width) + ";\n";
    text += "static const uint32_t WINDOW_ICON_PIXELS[] = {";
    char word[24];
    for (size_t i = 0; i < icon.pixels.size(); i++) {
        // Eight pixels go on a line. The longest piece is a newline, four spaces, ten characters
        // of number and a comma: 16 characters and the terminator, within word's 24.
        snprintf(word, sizeof word, "%s0x%08X,", i % 8 == 0 ? "\n    " : " ", icon.pixels[i]);
        text += word;
    }
    text += "\n};\n";
    return text;
}

static bool WriteFile(const std::string &path, const void *data, size_t size)
{
    OutputFile output;
    std::string error;
    if (!OpenOutput(output, path, error)) {
        fprintf(stderr, "vekmora-icon: %s\n", error.c_str());
        return false;
    }
    fwrite(data, 1, size, output.file);
    if (!CommitOutput(output, error)) {
        fprintf(stderr, "vekmora-icon: %s\n", error.c_str());
        return false;
    }
    return true;
}

static bool WritePng(const IconImage &icon, const std::string &path)
{
    std::vector<uint8_t> png;
    if (!EncodePngWithAlpha(icon.pixels.data(), icon.width, icon.height, png)) {
        fprintf(stderr, "vekmora-icon: out of memory\n");
        return false;
    }
    return WriteFile(path, png.data(), png.size());
}

// MakeSquareIcon returns the same false for a sprite without ink and for a size too small, so the
// message has to name both causes.
static bool MakeIcon(const IconImage &sprite, int32_t size, IconImage &icon)
{
    if (MakeSquareIcon(sprite, size, icon))
        return true;
    fprintf(stderr, "vekmora-icon: the ship drew nothing (no Japanese font?) or does not fit in %d px\n",
            (int)size);
    return false;
}

int main(int argc, char **argv)
{
    std::vector<IconRequest> pngs;
    std::vector<IconRequest> maskables;
    std::string icoPath;
    // Size 0 means --pixels was not given; ParseRequest accepts nothing below 1, so no request can
    // be mistaken for it.
    IconRequest pixels = {0, ""};
    for (int i = 1; i < argc; i++) {
        std::string option = argv[i];
        if (option == "--help") {
            printf("%s\n", USAGE);
            return 0;
        }
        IconRequest request;
        bool known = option == "--png" || option == "--maskable" || option == "--ico" || option == "--pixels";
        // The order of the tests matters: argv[i + 1] is read only once it is known to exist.
        // --ico takes a bare path without a size, so it skips ParseRequest and need only be
        // non-empty.
        if (!known || i + 1 >= argc || (option != "--ico" && !ParseRequest(argv[i + 1], request)) ||
            (option == "--ico" && !*argv[i + 1])) {
            fprintf(stderr, "vekmora-icon: bad argument \"%s\"\n%s\n", argv[i], USAGE);
            return 2;
        }
        // Steps over the value, which would otherwise be read as the next option. Repeated --png
        // and --maskable add up, while the last --ico or --pixels wins.
        i++;
        if (option == "--png")
            pngs.push_back(request);
        else if (option == "--maskable")
            maskables.push_back(request);
        else if (option == "--pixels")
            pixels = request;
        else
            icoPath = argv[i];
    }

    IconImage sprite = DrawShipSprite();
    IconImage icon;
    for (const IconRequest &request : pngs) {
        if (!MakeIcon(sprite, request.size, icon) || !WritePng(icon, request.path))
            return 1;
    }
    for (const IconRequest &request : maskables) {
        if (!MakeMaskableIcon(sprite, request.size, MASKABLE_BACKGROUND, icon)) {
            fprintf(stderr, "vekmora-icon: the ship drew nothing (no Japanese font?)\n");
            return 1;
        }
        if (!WritePng(icon, request.path))
            return 1;
    }
    if (!icoPath.empty()) {
        std::vector<IconImage> images;
        // Every size must succeed before the file is encoded, so one failure leaves no partial
        // icon. The list holds copies, which lets icon be reused for each size.
        for (int32_t size : ICO_SIZES) {
            if (!MakeIcon(sprite, size, icon))
                return 1;
            images.push_back(icon);
        }
        std::vector<uint8_t> ico;
        if (!EncodeIco(images, ico)) {
            fprintf(stderr, "vekmora-icon: out of memory\n");
            return 1;
        }
        if (!WriteFile(icoPath, ico.data(), ico.size()))
            return 1;
    }
    if (pixels.size > 0) {
        if (!MakeIcon(sprite, pixels.size, icon))
            return 1;
        std::string header = PixelsHeader(icon);
        if (!WriteFile(pixels.path, header.data(), header.size()))
            return 1;
    }
    return 0;
}
