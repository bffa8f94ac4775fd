// Files opened to read through the subset's CreateFileA, as the controls file is: regular files only, never
// waiting on a FIFO, links followed where no other user could have put them, read to the end with ReadFile.
#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/win32.h"

namespace {

class FileRead : public ::testing::Test {
protected:
    std::string folder;

    void SetUp() override
    {
        char name[] = "/tmp/vekmora-read-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        folder = name;
    }

    void TearDown() override
    {
        std::string command = "rm -rf '" + folder + "'";
        EXPECT_EQ(system(command.c_str()), 0);
    }

    std::string Path(const std::string &name) const { return folder + "/" + name; }

    void Write(const std::string &name, const std::string &text) const
    {
        FILE *file = fopen(Path(name).c_str(), "w");
        ASSERT_NE(file, nullptr);
        fputs(text.c_str(), file);
        fclose(file);
    }
};

// The whole file through CreateFileA and ReadFile, or "error N" with GetLastError's N.
std::string ReadWhole(const std::string &path)
{
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return "error " + std::to_string(GetLastError());
    std::string text;
    EXPECT_EQ(GetFileType(file), FILE_TYPE_DISK);
    char buffer[3];
    DWORD got = 0;
    while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0)
        text.append(buffer, got);
    EXPECT_TRUE(CloseHandle(file));
    return text;
}

const std::string NOT_FOUND = "error " + std::to_string(ERROR_PATH_NOT_FOUND);
const std::string DENIED = "error " + std::to_string(ERROR_ACCESS_DENIED);
const std::string UNRESOLVED = "error " + std::to_string(ERROR_CANT_RESOLVE_FILENAME);

TEST_F(FileRead, WhatCanBeRead)
{
    Write("a.conf", "fire = J\n");
    ASSERT_EQ(mkdir(Path("sub").c_str(), 0700), 0);
    Write("sub/b.conf", "up = W\n");
    ASSERT_EQ(mkfifo(Path("fifo").c_str(), 0600), 0);
    ASSERT_EQ(symlink("a.conf", Path("own-link").c_str()), 0);
    ASSERT_EQ(symlink("sub/../own-link", Path("link-to-link").c_str()), 0);
    ASSERT_EQ(symlink(Path("sub").c_str(), Path("folder-link").c_str()), 0);
    ASSERT_EQ(symlink("loop", Path("loop").c_str()), 0);
    ASSERT_EQ(symlink("nothing", Path("dangling").c_str()), 0);
    const struct {
        const char *what;
        std::string path;
        std::string read;
    } cases[] = {
        {"a file", Path("a.conf"), "fire = J\n"},
        {"a file in a folder", Path("sub/b.conf"), "up = W\n"},
        {"an empty name", "", NOT_FOUND},
        {"no such file", Path("none.conf"), NOT_FOUND},
        {"no such folder", Path("none/a.conf"), NOT_FOUND},
        {"a file as a folder", Path("a.conf/x"), NOT_FOUND},
        {"a folder", Path("sub"), DENIED},
        {"a folder named with its slash", Path("sub/"), DENIED},
        {"a FIFO, without waiting for a writer", Path("fifo"), DENIED},
        {"a device", "/dev/zero", DENIED},
        {"the user's own link", Path("own-link"), "fire = J\n"},
        {"a link to a link, through a folder", Path("link-to-link"), "fire = J\n"},
        {"a link to a folder on the way", Path("folder-link/b.conf"), "up = W\n"},
        {"a link to itself", Path("loop"), UNRESOLVED},
        {"a link to nothing", Path("dangling"), NOT_FOUND},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ReadWhole(c.path), c.read) << c.what;
}

// In a folder others may write (sticky or not), another user's link is not followed, at the name's end or on the way; the
// folder owner's is, and so is any link where nobody else may write.
TEST_F(FileRead, AnotherUsersLinkInASharedFolder)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "making another user's link takes root";
    const uid_t OTHER = 54321;
    Write("secret.conf", "fire = J\n");
    ASSERT_EQ(mkdir(Path("shared").c_str(), 0777), 0);
    ASSERT_EQ(chmod(Path("shared").c_str(), 01777), 0);
    // a folder the group may write, where the kernel itself follows any link
    ASSERT_EQ(mkdir(Path("group").c_str(), 0770), 0);
    ASSERT_EQ(chmod(Path("group").c_str(), 0770), 0);
    ASSERT_EQ(mkdir(Path("private").c_str(), 0700), 0);
    ASSERT_EQ(mkdir(Path("target").c_str(), 0700), 0);
    Write("target/t.conf", "up = W\n");
    const struct {
        const char *link;
        std::string target;
        uid_t owner;
    } links[] = {
        {"shared/theirs.conf", Path("secret.conf"), OTHER},
        {"shared/their-folder", Path("target"), OTHER},
        {"shared/mine.conf", Path("secret.conf"), 0},
        {"group/theirs.conf", Path("secret.conf"), OTHER},
        {"private/theirs.conf", Path("secret.conf"), OTHER},
    };
    for (const auto &link : links) {
        ASSERT_EQ(symlink(link.target.c_str(), Path(link.link).c_str()), 0);
        ASSERT_EQ(lchown(Path(link.link).c_str(), link.owner, (gid_t)-1), 0);
    }
    EXPECT_EQ(ReadWhole(Path("shared/theirs.conf")), UNRESOLVED);
    EXPECT_EQ(ReadWhole(Path("shared/their-folder/t.conf")), UNRESOLVED);
    EXPECT_EQ(ReadWhole(Path("group/theirs.conf")), UNRESOLVED);
    EXPECT_EQ(ReadWhole(Path("shared/mine.conf")), "fire = J\n");
    EXPECT_EQ(ReadWhole(Path("private/theirs.conf")), "fire = J\n") << "nobody else may write there";
}

}
