// The simulator's outputs: PNG pictures decoded back with libpng, the dump line format, output files, frame statistics.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <png.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "test_game_fixture.h"
#include "tools/common/output_file.h"
#include "tools/common/png.h"
#include "tools/sim/dump.h"
#include "tools/sim/frame_stats.h"

// Decodes with libpng; false on any error it reports.
static bool DecodePng(const std::vector<uint8_t> &png, std::vector<uint32_t> &pixels, uint32_t &width,
                      uint32_t &height)
{
    png_image image;
    memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, png.data(), png.size()))
        return false;
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr))
        return false;
    width = image.width;
    height = image.height;
    pixels.resize((size_t)width * height);
    for (size_t i = 0; i < pixels.size(); i++)
        pixels[i] = (uint32_t)rgb[3 * i] << 16 | (uint32_t)rgb[3 * i + 1] << 8 | rgb[3 * i + 2];
    return true;
}

// Rows of every length against the compressor's windows, a 1x1 and the back buffer's own size.
TEST(Png, DecodesBackToThePixels)
{
    struct Case {
        int32_t width, height;
        bool bottomUp;
    };
    static const Case cases[] = {
        {1, 1, false}, {7, 3, true}, {21845, 1, false}, {100, 219, true}, {640, 480, true},
    };
    for (const Case &c : cases) {
        std::vector<uint32_t> stored((size_t)c.width * c.height);
        for (size_t i = 0; i < stored.size(); i++)
            stored[i] = (uint32_t)(i * 2654435761u) & 0xFFFFFF;
        std::vector<uint8_t> png;
        ASSERT_TRUE(EncodePng(stored.data(), c.width, c.height, c.bottomUp, png));

        std::vector<uint32_t> decoded;
        uint32_t width = 0, height = 0;
        ASSERT_TRUE(DecodePng(png, decoded, width, height)) << c.width << "x" << c.height;
        ASSERT_EQ(width, (uint32_t)c.width);
        ASSERT_EQ(height, (uint32_t)c.height);
        for (int32_t row = 0; row < c.height; row++) {
            int32_t storedRow = c.bottomUp ? c.height - 1 - row : row;
            for (int32_t column = 0; column < c.width; column++) {
                ASSERT_EQ(decoded[(size_t)row * c.width + column], stored[(size_t)storedRow * c.width + column])
                    << c.width << "x" << c.height << " at " << column << "," << row;
            }
        }
    }
}

TEST(Png, TopByteOfAPixelIsIgnored)
{
    const uint32_t stored[] = {0xFF123456};
    std::vector<uint8_t> png;
    ASSERT_TRUE(EncodePng(stored, 1, 1, false, png));
    std::vector<uint32_t> decoded;
    uint32_t width, height;
    ASSERT_TRUE(DecodePng(png, decoded, width, height));
    EXPECT_EQ(decoded[0], 0x123456u);
}

// A white frame with a little text, as most frames are, takes a small part of its 900 KiB of RGB.
TEST(Png, CompressesAPlainFrame)
{
    std::vector<uint32_t> frame(640 * 480, 0xFFFFFF);
    for (size_t i = 0; i < 4000; i++)
        frame[(i * 7919) % frame.size()] = 0x000000;
    std::vector<uint8_t> png;
    ASSERT_TRUE(EncodePng(frame.data(), 640, 480, true, png));
    EXPECT_LT(png.size(), 640u * 480 * 3 / 10);
    std::vector<uint32_t> decoded;
    uint32_t width, height;
    ASSERT_TRUE(DecodePng(png, decoded, width, height));
    EXPECT_EQ(decoded[(size_t)(480 - 1) * 640], frame[0]);
}

using DumpTest = GameTest;

TEST(DumpKinds, EveryBehaviourHasItsName)
{
    EXPECT_STREQ(BehaviourKind(BehaveWrap), "Wrap");
    EXPECT_STREQ(BehaviourKind(BehaveWaveLeader), "WaveLeader");
    EXPECT_STREQ(BehaviourKind(BehaveWaveFollower), "WaveFollower");
    EXPECT_STREQ(BehaviourKind(BehaveClimb), "Climb");
    EXPECT_STREQ(BehaviourKind(BehaveDive), "Dive");
    for (int32_t i = 0; SpawnPool[i] != nullptr; i++)
        EXPECT_STRNE(BehaviourKind(SpawnPool[i]), "Unknown") << "entry " << i;
}

TEST_F(DumpTest, LineHasTheKeysInOrder)
{
    level = 2;
    kills = 17;
    shotCursor = 5;
    SeedRandom(4000000000u);
    player.x = 590;
    player.y = 50;
    PlaceShot(3, 632, 50);
    PlaceShot(9, -5, 7);
    PlaceEnemy(0, BehaveOrbit, 638, 264, 4).aux = 638;
    Actor &follower = PlaceEnemy(12, BehaveWaveFollower, -80, 577, 1);
    follower.aux = 8;
    follower.baseY = 450;

    std::string line;
    AppendDumpLine(line, 41);
    EXPECT_EQ(line,
              "{\"frame\":41,\"level\":2,\"kills\":17,\"shotCursor\":5,\"enemyCursor\":13,\"rng\":4000000000,"
              "\"player\":{\"x\":590,\"y\":50},"
              "\"shots\":[{\"slot\":3,\"x\":632,\"y\":50},{\"slot\":9,\"x\":-5,\"y\":7}],"
              "\"enemies\":[{\"slot\":0,\"kind\":\"Orbit\",\"x\":638,\"y\":264,\"aux\":638,\"baseY\":264,\"hp\":4},"
              "{\"slot\":12,\"kind\":\"WaveFollower\",\"x\":-80,\"y\":577,\"aux\":8,\"baseY\":450,\"hp\":1}]}\n");
}

TEST_F(DumpTest, EmptyPoolsGiveEmptyLists)
{
    std::string line;
    AppendDumpLine(line, 0);
    EXPECT_EQ(line, "{\"frame\":0,\"level\":0,\"kills\":0,\"shotCursor\":0,\"enemyCursor\":0,\"rng\":1,"
                    "\"player\":{\"x\":40,\"y\":240},\"shots\":[],\"enemies\":[]}\n");
}

// A fresh folder per test, removed with everything in it.
class OutputFileTest : public ::testing::Test {
protected:
    std::string folder;

    void SetUp() override
    {
        std::string pattern = ::testing::TempDir() + "vekmora_output_XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern + "/";
    }
    void TearDown() override
    {
        std::string command = "rm -rf '" + folder + "'";
        ASSERT_EQ(system(command.c_str()), 0);
    }

    // Everything in the folder but the names given: what a run left behind.
    std::vector<std::string> Others(std::initializer_list<std::string> expected) const
    {
        std::vector<std::string> others;
        DIR *dir = opendir(folder.c_str());
        while (dirent *entry = readdir(dir)) {
            std::string name = entry->d_name;
            if (name != "." && name != ".." && std::find(expected.begin(), expected.end(), name) == expected.end())
                others.push_back(name);
        }
        closedir(dir);
        return others;
    }
};

static std::string Contents(const std::string &path)
{
    std::string text;
    FILE *file = fopen(path.c_str(), "rb");
    if (file == nullptr)
        return "<none>";
    char buffer[256];
    size_t got;
    while ((got = fread(buffer, 1, sizeof buffer, file)) > 0)
        text.append(buffer, got);
    fclose(file);
    return text;
}

static void WriteFile(const std::string &path, const char *text)
{
    FILE *file = fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr) << path;
    fputs(text, file);
    fclose(file);
}

static bool Write(OutputFile &output, const std::string &text, std::string &error)
{
    return WriteOutput(output, text.data(), text.size(), error);
}

TEST_F(OutputFileTest, AppearsOnlyWhenCommittedAndReplacesAnOldOne)
{
    std::string path = folder + "out.txt";
    WriteFile(path, "old");
    OutputFile output;
    std::string error;
    ASSERT_TRUE(OpenOutput(output, path, error)) << error;
    ASSERT_TRUE(Write(output, "new", error)) << error;
    EXPECT_EQ(Contents(path), "old");
    // unnamed where the file system allows it, else under its temporary name, and nothing else
    std::vector<std::string> temporaries;
    if (!output.temporaryName.empty())
        temporaries.push_back(output.temporaryName);
    EXPECT_EQ(Others({"out.txt"}), temporaries);
    ASSERT_TRUE(CommitOutput(output, error)) << error;
    EXPECT_EQ(Contents(path), "new");
    EXPECT_EQ(Others({"out.txt"}), std::vector<std::string>());

    ASSERT_TRUE(OpenOutput(output, path, error)) << error;
    ASSERT_TRUE(Write(output, "half", error));
    AbandonOutput(output);
    EXPECT_EQ(Contents(path), "new");
    EXPECT_EQ(Others({"out.txt"}), std::vector<std::string>());

    EXPECT_FALSE(OpenOutput(output, folder + "no/such/folder/x", error));
    EXPECT_NE(error.find("cannot write"), std::string::npos);
}

// Another user of a shared folder plants links where the temporary might go, or at the destination.
TEST_F(OutputFileTest, NeverWritesThroughAPlantedLink)
{
    std::string victim = folder + "victim";
    WriteFile(victim, "precious");
    std::string path = folder + "out.json";
    ASSERT_EQ(symlink(victim.c_str(), (path + ".partial").c_str()), 0);
    OutputFile output;
    std::string error;
    ASSERT_TRUE(OpenOutput(output, path, error)) << error;
    ASSERT_TRUE(Write(output, "dump", error));
    ASSERT_TRUE(CommitOutput(output, error)) << error;
    EXPECT_EQ(Contents(victim), "precious");
    EXPECT_EQ(Contents(path), "dump");

    // a link at the destination itself is neither followed nor replaced
    std::string link = folder + "link.json";
    ASSERT_EQ(symlink(victim.c_str(), link.c_str()), 0);
    EXPECT_FALSE(OpenOutput(output, link, error));
    EXPECT_NE(error.find("is a link"), std::string::npos) << error;
    EXPECT_EQ(Contents(victim), "precious");
    struct stat info;
    ASSERT_EQ(lstat(link.c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
}

// Readable by this user only while written; then the mode any new file gets under the umask.
TEST_F(OutputFileTest, TemporaryIsPrivateUntilCommitted)
{
    struct Case {
        mode_t umask, expected;
    };
    static const Case cases[] = {{022, 0644}, {077, 0600}, {002, 0664}};
    for (const Case &c : cases) {
        mode_t saved = umask(c.umask);
        std::string path = folder + "mode" + std::to_string(c.umask) + ".txt";
        OutputFile output;
        std::string error;
        ASSERT_TRUE(OpenOutput(output, path, error)) << error;
        struct stat info;
        ASSERT_EQ(fstat(fileno(output.file), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, 0600u);
        ASSERT_TRUE(CommitOutput(output, error)) << error;
        ASSERT_EQ(stat(path.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, c.expected) << "umask " << std::oct << c.umask;
        umask(saved);
    }
}

// A file of this user's that is replaced keeps its permission bits whatever the umask, but for the set-ID
// bits; another user's lends none, and the umask decides. The name gets a new file of this user's, so another
// hard link to the old one keeps the old contents.
TEST_F(OutputFileTest, ReplacingKeepsTheOldFilesPermissions)
{
    const uid_t other = 65534;
    struct Case {
        mode_t old, umask, expected;
        bool othersFile;
    };
    static const Case cases[] = {
        {0640, 022, 0640, false}, {0600, 002, 0600, false}, {0755, 077, 0755, false},
        {0444, 022, 0444, false}, {06755, 022, 0755, false}, {0666, 022, 0644, true},
        {0600, 002, 0664, true},
    };
    for (const Case &c : cases) {
        if (c.othersFile && geteuid() != 0)
            continue;
        std::string path = folder + "old" + std::to_string(c.old) + (c.othersFile ? "other" : "") + ".txt";
        std::string hard = path + ".hard";
        WriteFile(path, "old");
        ASSERT_EQ(chmod(path.c_str(), c.old), 0);
        if (c.othersFile) {
            ASSERT_EQ(chown(path.c_str(), other, other), 0);
        }
        ASSERT_EQ(link(path.c_str(), hard.c_str()), 0);
        mode_t saved = umask(c.umask);
        OutputFile output;
        std::string error;
        ASSERT_TRUE(OpenOutput(output, path, error)) << error;
        ASSERT_TRUE(Write(output, "new", error)) << error;
        ASSERT_TRUE(CommitOutput(output, error)) << error;
        umask(saved);
        struct stat info;
        ASSERT_EQ(stat(path.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, c.expected) << "old mode " << std::oct << c.old;
        EXPECT_EQ(info.st_uid, geteuid());
        EXPECT_EQ(Contents(path), "new");
        EXPECT_EQ(Contents(hard), "old");
    }
}

// The kernel's rule for links in shared sticky folders, in every folder others can write: a link there
// is followed only when this user or the folder's owner made it, and so is each link it leads to.
TEST_F(OutputFileTest, AnotherUsersLinkInASharedFolderIsNotFollowed)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "giving a link to another user takes root";
    const uid_t other = 65534;
    struct Case {
        const char *what;
        mode_t folderMode;
        uid_t folderOwner, linkOwner;
        bool followed;
    };
    static const Case cases[] = {
        {"another user's link in a folder anyone may write", 0777, 0, other, false},
        {"another user's link in a sticky shared folder", 01777, 0, other, false},
        {"another user's link in a folder a group may write", 0775, 0, other, false},
        {"another user's link in a folder only its owner may write", 0755, 0, other, true},
        {"the folder owner's link in a folder anyone may write", 0777, other, other, true},
        {"this user's link in a folder anyone may write", 0777, 0, 0, true},
    };
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; i++) {
        const Case &c = cases[i];
        std::string shared = folder + "shared" + std::to_string(i) + "/";
        ASSERT_EQ(mkdir(shared.c_str(), 0700), 0);
        std::string link = shared + "out.json";
        ASSERT_EQ(symlink("/dev/null", link.c_str()), 0);
        ASSERT_EQ(lchown(link.c_str(), c.linkOwner, (gid_t)-1), 0);
        ASSERT_EQ(chown(shared.c_str(), c.folderOwner, (gid_t)-1), 0);
        ASSERT_EQ(chmod(shared.c_str(), c.folderMode), 0);
        // reached through a link of this user's in a private folder, too
        std::string mine = folder + "mine" + std::to_string(i);
        ASSERT_EQ(symlink(link.c_str(), mine.c_str()), 0);
        for (const std::string &path : {link, mine}) {
            OutputFile output;
            std::string error;
            bool opened = OpenOutput(output, path, error);
            EXPECT_EQ(opened, c.followed) << c.what << " as " << path << ": " << error;
            if (opened) {
                EXPECT_FALSE(output.replacing) << c.what;
                EXPECT_TRUE(Write(output, "x", error) && CommitOutput(output, error)) << c.what << ": " << error;
            } else {
                EXPECT_EQ(error, "cannot write " + path + ": another user's link in a folder others can write is "
                                                         "not followed")
                    << c.what;
                EXPECT_FALSE(output.lackedResource);
            }
        }
        struct stat info;
        ASSERT_EQ(lstat(link.c_str(), &info), 0);
        EXPECT_TRUE(S_ISLNK(info.st_mode)) << c.what;
    }
}

// Two runs writing one destination each get a whole file; the last to finish stays.
TEST_F(OutputFileTest, TwoWritersOfOneNameDoNotMix)
{
    std::string path = folder + "out.json";
    OutputFile longRun, shortRun;
    std::string error;
    ASSERT_TRUE(OpenOutput(longRun, path, error)) << error;
    ASSERT_TRUE(OpenOutput(shortRun, path, error)) << error;
    ASSERT_TRUE(Write(longRun, "long run, first half;", error));
    ASSERT_TRUE(Write(shortRun, "short run", error));
    ASSERT_TRUE(CommitOutput(shortRun, error)) << error;
    EXPECT_EQ(Contents(path), "short run");
    ASSERT_TRUE(Write(longRun, " second half", error));
    ASSERT_TRUE(CommitOutput(longRun, error)) << error;
    EXPECT_EQ(Contents(path), "long run, first half; second half");
    EXPECT_EQ(Others({"out.json"}), std::vector<std::string>());
}

TEST_F(OutputFileTest, RefusesAFolderAtOnceAndLeavesIt)
{
    std::string path = folder + "sub";
    ASSERT_EQ(mkdir(path.c_str(), 0700), 0);
    OutputFile output;
    std::string error;
    EXPECT_FALSE(OpenOutput(output, path, error));
    EXPECT_NE(error.find("is a folder"), std::string::npos) << error;
    struct stat info;
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(Others({"sub"}), std::vector<std::string>());
}

// A FIFO is written in place and stays a FIFO; a full device fails on the write or the close.
TEST_F(OutputFileTest, StreamsAreWrittenInPlace)
{
    std::string fifo = folder + "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::string received;
    std::thread reader([&] { received = Contents(fifo); });
    OutputFile output;
    std::string error;
    ASSERT_TRUE(OpenOutput(output, fifo, error)) << error;
    EXPECT_FALSE(output.replacing);
    ASSERT_TRUE(Write(output, "streamed", error));
    ASSERT_TRUE(CommitOutput(output, error)) << error;
    reader.join();
    EXPECT_EQ(received, "streamed");
    struct stat info;
    ASSERT_EQ(lstat(fifo.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    EXPECT_EQ(Others({"fifo"}), std::vector<std::string>());

    ASSERT_TRUE(OpenOutput(output, "/dev/full", error)) << error;
    std::string big(1 << 16, 'x');
    bool failed = !Write(output, big, error) || !CommitOutput(output, error);
    EXPECT_TRUE(failed);
    EXPECT_NE(error.find("cannot write /dev/full"), std::string::npos) << error;
    ASSERT_EQ(stat("/dev/full", &info), 0);
    EXPECT_TRUE(S_ISCHR(info.st_mode));
}

// Sets or clears an inode flag (chattr); false where the system or the user may not.
static bool SetInodeFlag(const std::string &path, int flag, bool on)
{
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    int flags = 0;
    bool set = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? flags | flag : flags & ~flag;
    set = set && ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    close(fd);
    return set;
}

// A file the rename could not replace is refused when opened, before any frame, naming the destination.
TEST_F(OutputFileTest, RefusesAFileTheSystemWillNotReplace)
{
    struct Case {
        const char *what;
        int flag;
        bool onFolder;
        // a file of that name is there before the run
        bool exists;
    };
    // In an append-only folder a temporary can be made, but never renamed nor removed.
    static const Case cases[] = {
        {"immutable file", FS_IMMUTABLE_FL, false, true},
        {"append-only file", FS_APPEND_FL, false, true},
        {"append-only folder", FS_APPEND_FL, true, true},
        {"a new name in an append-only folder", FS_APPEND_FL, true, false},
    };
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; i++) {
        const Case &c = cases[i];
        std::string sub = folder + "sub" + std::to_string(i) + "/";
        ASSERT_EQ(mkdir(sub.c_str(), 0700), 0);
        std::string path = sub + "out.json";
        if (c.exists)
            WriteFile(path, "old");
        std::string flagged = c.onFolder ? sub : path;
        if (!SetInodeFlag(flagged, c.flag, true))
            GTEST_SKIP() << "this user or file system cannot set inode flags";
        OutputFile output;
        std::string error;
        bool opened = OpenOutput(output, path, error);
        AbandonOutput(output);
        DIR *dir = opendir(sub.c_str());
        int entries = 0;
        while (readdir(dir) != nullptr)
            entries++;
        closedir(dir);
        ASSERT_TRUE(SetInodeFlag(flagged, c.flag, false));
        EXPECT_FALSE(opened) << c.what;
        EXPECT_EQ(error, std::string(c.exists ? "cannot replace " : "cannot write ") + path +
                             ": Operation not permitted")
            << c.what;
        if (c.exists) {
            EXPECT_EQ(Contents(path), "old") << c.what;
        }
        EXPECT_EQ(entries, c.exists ? 3 : 2) << c.what << ": a temporary was left";
    }
}

// The dump and a picture may not lead to one destination however they are spelled; two names of one
// file (hard links) are two destinations, since each is replaced by its own rename.
TEST_F(OutputFileTest, SameDestinationHoweverSpelled)
{
    ASSERT_EQ(mkdir((folder + "sub").c_str(), 0700), 0);
    WriteFile(folder + "file", "x");
    ASSERT_EQ(link((folder + "file").c_str(), (folder + "hard").c_str()), 0);
    ASSERT_EQ(mkfifo((folder + "fifo").c_str(), 0600), 0);
    ASSERT_EQ(symlink("fifo", (folder + "fifo.link").c_str()), 0);
    struct Case {
        std::string a, b;
        bool same;
    };
    const Case cases[] = {
        {"new", "./new", true},
        {"new", "sub/../new", true},
        {"file", "sub/../file", true},
        {"sub/new", "new", false},
        {"new", "new2", false},
        {"file", "hard", false},
        {"fifo", "fifo.link", true},
        {"fifo", "sub/../fifo", true},
        {"fifo", "file", false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(SameDestination(folder + c.a, folder + c.b), c.same) << c.a << " and " << c.b;
        EXPECT_EQ(SameDestination(folder + c.b, folder + c.a), c.same) << c.b << " and " << c.a;
    }
    EXPECT_FALSE(SameDestination("-", folder + "-"));
}

// --stats: the input in any order; the median of an even count is the mean of the middle two, the 99th
// percentile the nearest rank (the smallest value that at least 99% of the frames do not exceed).
TEST(FrameStats, MeanMedianAndNearestRankPercentile)
{
    struct Case {
        std::vector<int64_t> nanoseconds;
        double mean, median, p99;  // microseconds
    };
    std::vector<int64_t> hundred, hundredAndOne;
    for (int64_t i = 100; i >= 1; i--)
        hundred.push_back(i * 1000);
    hundredAndOne = hundred;
    hundredAndOne.push_back(101 * 1000);
    const Case cases[] = {
        {{5000}, 5, 5, 5},
        {{3000, 1000}, 2, 2, 3},
        {{4000, 1000, 2500}, 2.5, 2.5, 4},
        {hundred, 50.5, 50.5, 99},
        {hundredAndOne, 51, 51, 100},
    };
    for (const Case &c : cases) {
        FrameStats stats = SummariseFrames(c.nanoseconds);
        EXPECT_EQ(stats.frames, (int64_t)c.nanoseconds.size());
        EXPECT_DOUBLE_EQ(stats.meanMicroseconds, c.mean) << c.nanoseconds.size() << " frames";
        EXPECT_DOUBLE_EQ(stats.medianMicroseconds, c.median) << c.nanoseconds.size() << " frames";
        EXPECT_DOUBLE_EQ(stats.p99Microseconds, c.p99) << c.nanoseconds.size() << " frames";
    }
    EXPECT_EQ(SummariseFrames({}).frames, 0);
}

// Up to FRAME_SAMPLE_MAX frames every time counts; past it memory stays bounded, the count and mean stay
// exact, and the median and percentile come from a sample of the whole run, not of its start.
TEST(FrameStats, LongRunsKeepABoundedUniformSample)
{
    FrameSamples few;
    std::vector<int64_t> all;
    for (int64_t i = 0; i < 1001; i++) {
        all.push_back((i * 7919) % 1001 * 1000);
        AddFrame(few, all.back());
    }
    FrameStats exact = SummariseFrames(all), sampled = SummariseSamples(few);
    EXPECT_EQ(sampled.frames, exact.frames);
    EXPECT_EQ(sampled.meanMicroseconds, exact.meanMicroseconds);
    EXPECT_EQ(sampled.medianMicroseconds, exact.medianMicroseconds);
    EXPECT_EQ(sampled.p99Microseconds, exact.p99Microseconds);

    // frames slowing steadily from 0 to 999 us over the run, 3000 of each: median 499.5 us, 99th
    // percentile 989 us
    FrameSamples many;
    const int64_t frames = 3000000;
    ASSERT_GT(frames, (int64_t)FRAME_SAMPLE_MAX);
    for (int64_t i = 0; i < frames; i++)
        AddFrame(many, i * 1000 / frames * 1000);
    EXPECT_EQ(many.kept.size(), FRAME_SAMPLE_MAX);
    FrameStats stats = SummariseSamples(many);
    EXPECT_EQ(stats.frames, frames);
    EXPECT_DOUBLE_EQ(stats.meanMicroseconds, 499.5);
    EXPECT_NEAR(stats.medianMicroseconds, 499.5, 5);
    EXPECT_NEAR(stats.p99Microseconds, 989, 3);
}
