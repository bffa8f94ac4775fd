// Font trouble: no Japanese font installed, and a face whose vertical metrics are all zero.
#include <gtest/gtest.h>
#include <fontconfig/fontconfig.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "applib/names.h"
#include "platform/headless/headless.h"
#include "platform/win32.h"

// The family the broken copy of the Gothic is renamed to; as long as the original, so the name table
// can be patched in place.
static const char BROKEN_FAMILY[] = "BADGothic";

// Fonts are looked up once per process: each scenario runs in a fresh copy of this program. With
// VEKMORA_FONT_PROBE set to face names (separated by '|'), it creates each and draws a double-byte text,
// prints "FACE font|none ink N" per face, then "boxes N: TEXT" for the message boxes, and ends before any
// test runs.
static int ProbeFaces(void)
{
    const char *faces = getenv("VEKMORA_FONT_PROBE");
    if (!faces)
        return 0;
    std::string list = faces;
    size_t start = 0;
    for (;;) {
        size_t end = list.find('|', start);
        std::string face = list.substr(start, end == std::string::npos ? std::string::npos : end - start);
        HFONT font = CreateFontA(16, 8, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, SHIFTJIS_CHARSET, OUT_DEFAULT_PRECIS,
                                 CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, 0, face.c_str());
        int ink = 0;
        if (font) {
            BITMAPINFO info = {};
            info.bmiHeader.biSize = sizeof info.bmiHeader;
            info.bmiHeader.biWidth = 64;
            info.bmiHeader.biHeight = -16;
            info.bmiHeader.biPlanes = 1;
            info.bmiHeader.biBitCount = 32;
            void *memory = nullptr;
            HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &memory, nullptr, 0);
            HDC dc = CreateCompatibleDC(nullptr);
            SelectObject(dc, bitmap);
            SelectObject(dc, font);
            SetBkMode(dc, TRANSPARENT);
            uint32_t *bits = (uint32_t *)memory;
            for (int i = 0; i < 64 * 16; i++)
                bits[i] = 0xFFFFFF;
            TextOutA(dc, 0, 0, "\x96\x47\x95\x62", 4);
            for (int i = 0; i < 64 * 16; i++)
                ink += bits[i] == 0;
        }
        printf("%s %s ink %d\n", face.c_str(), font ? "font" : "none", ink);
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    // The boxes the backend was asked to show, and the last one's text up to its first line end.
    std::string box = HeadlessLastMessageBoxText();
    printf("boxes %d: %s\n", HeadlessMessageBoxCount(), box.substr(0, box.find('\n')).c_str());
    fflush(stdout);
    _exit(0);
}

static const int probeRun = ProbeFaces();

static std::string ReadAll(int fd)
{
    std::string text;
    char buffer[4096];
    ssize_t got;
    while ((got = read(fd, buffer, sizeof buffer)) > 0)
        text.append(buffer, (size_t)got);
    close(fd);
    return text;
}

struct ProbeResult {
    bool exited;
    std::string out;
    std::string err;
};

// Runs this program as a probe of faces under the fontconfig file configFile.
static ProbeResult Probe(const std::string &configFile, const std::string &faces)
{
    int outPipe[2], errPipe[2];
    if (pipe(outPipe) != 0 || pipe(errPipe) != 0)
        return {false, "", "no pipe"};
    pid_t child = fork();
    if (child == 0) {
        dup2(outPipe[1], 1);
        dup2(errPipe[1], 2);
        close(outPipe[0]);
        close(errPipe[0]);
        setenv("FONTCONFIG_FILE", configFile.c_str(), 1);
        setenv("VEKMORA_FONT_PROBE", faces.c_str(), 1);
        alarm(60);
        execl("/proc/self/exe", "probe", (char *)nullptr);
        _exit(127);
    }
    close(outPipe[1]);
    close(errPipe[1]);
    ProbeResult result;
    result.out = ReadAll(outPipe[0]);
    result.err = ReadAll(errPipe[0]);
    int status = 0;
    waitpid(child, &status, 0);
    result.exited = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return result;
}

static std::string InstalledGothicFile(void)
{
    FcInit();
    FcPattern *pattern = FcNameParse((const FcChar8 *)"IPAGothic");
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    FcPattern *match = FcFontMatch(nullptr, pattern, &result);
    std::string path;
    FcChar8 *file;
    FcChar8 *family;
    if (match && FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch &&
        strcmp((const char *)family, "IPAGothic") == 0 && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch)
        path = (const char *)file;
    if (match)
        FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    return path;
}

static uint32_t Read32(const std::vector<unsigned char> &data, size_t at)
{
    return (uint32_t)data[at] << 24 | (uint32_t)data[at + 1] << 16 | (uint32_t)data[at + 2] << 8 | data[at + 3];
}

// A copy of an sfnt font whose ascents, descents and line gaps (OS/2 and hhea) are all zero and whose
// names say BROKEN_FAMILY where they said IPAGothic. False when the font is not laid out as expected.
static bool MakeBrokenCopy(const std::string &from, const std::string &to)
{
    FILE *in = fopen(from.c_str(), "rb");
    if (!in)
        return false;
    std::vector<unsigned char> data;
    unsigned char buffer[65536];
    size_t got;
    while ((got = fread(buffer, 1, sizeof buffer, in)) > 0)
        data.insert(data.end(), buffer, buffer + got);
    fclose(in);
    if (data.size() < 12)
        return false;
    int tables = data[4] << 8 | data[5];
    bool patchedOs2 = false, patchedHhea = false, renamed = false;
    for (int t = 0; t < tables && 12 + 16 * (size_t)t + 16 <= data.size(); t++) {
        size_t record = 12 + 16 * (size_t)t;
        std::string tag(data.begin() + (long)record, data.begin() + (long)record + 4);
        size_t offset = Read32(data, record + 8), length = Read32(data, record + 12);
        if (offset + length > data.size())
            return false;
        if (tag == "OS/2" && length >= 78) {
            // sTypoAscender, sTypoDescender, sTypoLineGap, usWinAscent, usWinDescent
            memset(&data[offset + 68], 0, 10);
            patchedOs2 = true;
        } else if (tag == "hhea" && length >= 10) {
            // ascender, descender, lineGap
            memset(&data[offset + 4], 0, 6);
            patchedHhea = true;
        } else if (tag == "name") {
            const char *old = "IPAGothic";
            size_t size = strlen(old);
            for (size_t i = offset; i + 2 * size <= offset + length; i++) {
                bool ascii = memcmp(&data[i], old, size) == 0;
                bool wide = true;
                for (size_t c = 0; c < size && wide; c++)
                    wide = data[i + 2 * c] == 0 && data[i + 2 * c + 1] == (unsigned char)old[c];
                for (size_t c = 0; c < size && (ascii || wide); c++)
                    data[ascii ? i + c : i + 2 * c + 1] = (unsigned char)BROKEN_FAMILY[c];
                renamed = renamed || ascii || wide;
            }
        }
    }
    FILE *out = fopen(to.c_str(), "wb");
    if (!out)
        return false;
    bool written = fwrite(data.data(), 1, data.size(), out) == data.size();
    return fclose(out) == 0 && written && patchedOs2 && patchedHhea && renamed;
}

// A private folder with a fontconfig file that sees exactly the given fonts (copies or links).
struct FontSetup {
    std::string folder;
    std::string config;

    FontSetup()
    {
        char pattern[] = "/tmp/vekmora-fonts-XXXXXX";
        const char *made = mkdtemp(pattern);
        folder = made ? made : "";
        mkdir((folder + "/fonts").c_str(), 0700);
        config = folder + "/fonts.conf";
        FILE *file = fopen(config.c_str(), "w");
        if (file) {
            fprintf(file, "<?xml version=\"1.0\"?>\n<fontconfig>\n<dir>%s/fonts</dir>\n<cachedir>%s/cache</cachedir>\n"
                          "</fontconfig>\n", folder.c_str(), folder.c_str());
            fclose(file);
        }
    }
    ~FontSetup()
    {
        std::error_code ignored;
        if (!folder.empty())
            std::filesystem::remove_all(folder, ignored);
    }
    std::string Font(const char *name) const { return folder + "/fonts/" + name; }
};

static int Count(const std::string &text, const std::string &part)
{
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        count++;
    return count;
}

TEST(TextFonts, WithoutAnyJapaneseFontSaysSoOnceAndNamesThePackage)
{
    FontSetup setup;
    ProbeResult result = Probe(setup.config, std::string(SPRITE_FACE) + "|Other Face|");
    ASSERT_TRUE(result.exited) << result.err;
    EXPECT_EQ(Count(result.out, " none ink 0\n"), 3) << result.out;
    // Told under the program's name, as every message: the probe runs as "probe".
    EXPECT_EQ(Count(result.err, "probe: no Japanese Gothic font was found"), 1) << result.err;
    EXPECT_EQ(Count(result.err, "fonts-ipafont-gothic"), 1) << result.err;
    // And in a box, where a player started from the desktop's menu looks.
    EXPECT_EQ(Count(result.out, "boxes 1: No Japanese Gothic font was found"), 1) << result.out;
}

TEST(TextFonts, FaceWithoutVerticalMetricsGivesWayToTheNextMatch)
{
    std::string gothic = InstalledGothicFile();
    ASSERT_FALSE(gothic.empty()) << "IPAGothic is not installed";
    struct Case {
        const char *name;
        bool withGothic;
        // What the probe of the broken family and of the sprite face prints.
        const char *expectBroken;
        const char *expectSprite;
        int messages;
    } cases[] = {
        {"broken face alone", false, "none ink 0", "none ink 0", 1},
        {"broken face beside the Gothic", true, "font ink", "font ink", 0},
    };
    for (const Case &c : cases) {
        FontSetup setup;
        ASSERT_TRUE(MakeBrokenCopy(gothic, setup.Font("broken.ttf"))) << c.name;
        if (c.withGothic) {
            ASSERT_EQ(symlink(gothic.c_str(), setup.Font("gothic.ttf").c_str()), 0) << c.name;
        }
        ProbeResult result = Probe(setup.config, std::string(BROKEN_FAMILY) + "|" + SPRITE_FACE);
        ASSERT_TRUE(result.exited) << c.name << ": " << result.err;
        std::string broken = std::string(BROKEN_FAMILY) + " " + c.expectBroken;
        std::string sprite = std::string(SPRITE_FACE) + " " + c.expectSprite;
        EXPECT_NE(result.out.find(broken), std::string::npos) << c.name << ": " << result.out;
        EXPECT_NE(result.out.find(sprite), std::string::npos) << c.name << ": " << result.out;
        EXPECT_EQ(Count(result.err, "no Japanese Gothic font was found"), c.messages) << c.name << ": " << result.err;
        EXPECT_EQ(Count(result.out, "boxes " + std::to_string(c.messages) + ":"), 1) << c.name << ": " << result.out;
        if (c.withGothic) {
            // The broken family's text is the Gothic's: the same ink count on both lines.
            size_t a = result.out.find(" ink "), b = result.out.rfind(" ink ");
            EXPECT_EQ(atoi(result.out.c_str() + a + 5), atoi(result.out.c_str() + b + 5)) << result.out;
            EXPECT_GT(atoi(result.out.c_str() + a + 5), 0) << result.out;
        }
    }
}
