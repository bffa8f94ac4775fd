// The single-instance rendezvous across processes: find, restore and raise, stale sockets, races, trust.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <string>

#include "platform/core/core.h"
#include "platform/headless/headless.h"
#include "platform/win32.h"

namespace {

const char CLASS_NAME[] = "Vekmora";
const char TITLE[] = "VekmoraVer1.00";

// Every test gets its own runtime folder, so runs never meet each other or a real game.
class Instance : public ::testing::Test {
protected:
    char base[64];
    std::string runtime;

    void SetUp() override
    {
        strcpy(base, "/tmp/vekmora-test-XXXXXX");
        ASSERT_NE(mkdtemp(base), nullptr);
        runtime = std::string(base) + "/runtime";
        ASSERT_EQ(mkdir(runtime.c_str(), 0700), 0);
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        setenv("TMPDIR", base, 1);
    }

    void TearDown() override
    {
        std::string command = "rm -rf '" + std::string(base) + "'";
        ASSERT_EQ(system(command.c_str()), 0);
    }
};

LRESULT CALLBACK GameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

HWND CreateGameWindow(void)
{
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = GameProc;
    windowClass.lpszClassName = CLASS_NAME;
    RegisterClassA(&windowClass);
    HWND window = CreateWindowExA(0, CLASS_NAME, TITLE, WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, 0, 0, 646, 505,
                                  nullptr, nullptr, nullptr, nullptr);
    if (window)
        ShowWindow(window, SW_SHOW);
    return window;
}

int64_t NowMs(void)
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (int64_t)now.tv_sec * 1000 + now.tv_nsec / 1000000;
}

// Pumps messages (serving requests) until done() holds or the time is up.
bool PumpUntil(bool (*done)(void), int timeoutMs)
{
    int64_t deadline = NowMs() + timeoutMs;
    while (NowMs() < deadline) {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&message);
        if (done && done())
            return true;
        usleep(1000);
    }
    return false;
}

bool RestoredAndRaised(void)
{
    return !HeadlessWindowMinimised() && HeadlessRaiseCount() > 0;
}

// One start of the program as its entry does it: exit 10 after bringing another forward, else 20 with a window.
[[noreturn]] void StartOnce(int servingMs)
{
    CoreEnableInstanceRendezvous();
    HWND other = FindWindowA(CLASS_NAME, TITLE);
    if (other) {
        if (IsIconic(other))
            ShowWindow(other, SW_RESTORE);
        _exit(SetForegroundWindow(other) ? 10 : 11);
    }
    if (!CreateGameWindow())
        _exit(12);
    PumpUntil(nullptr, servingMs);
    _exit(20);
}

int ExitStatus(pid_t child)
{
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

TEST_F(Instance, SecondStartFindsRestoresAndRaisesTheFirst)
{
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t first = fork();
    ASSERT_GE(first, 0);
    if (first == 0) {
        CoreEnableInstanceRendezvous();
        HWND window = CreateGameWindow();
        if (!window)
            _exit(2);
        ShowWindow(window, SW_MINIMIZE);
        if (write(ready[1], "r", 1) != 1)
            _exit(3);
        _exit(PumpUntil(RestoredAndRaised, 10000) ? 0 : 4);
    }
    char byte;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);

    pid_t second = fork();
    ASSERT_GE(second, 0);
    if (second == 0) {
        CoreEnableInstanceRendezvous();
        HWND other = FindWindowA(CLASS_NAME, TITLE);
        if (!other)
            _exit(5);
        if (!IsIconic(other))
            _exit(6);
        if (!ShowWindow(other, SW_RESTORE) || IsIconic(other))
            _exit(7);
        if (!SetForegroundWindow(other))
            _exit(8);
        if (FindWindowA(CLASS_NAME, "another title") || FindWindowA("Other", TITLE))
            _exit(9);
        _exit(0);
    }
    EXPECT_EQ(ExitStatus(second), 0) << "the second start's view of the first";
    EXPECT_EQ(ExitStatus(first), 0) << "the first was restored and raised";
}

TEST_F(Instance, StaleSocketOfACrashedInstanceDoesNotStopANewStart)
{
    pid_t crashed = fork();
    ASSERT_GE(crashed, 0);
    if (crashed == 0) {
        CoreEnableInstanceRendezvous();
        _exit(CreateGameWindow() ? 0 : 2);  // ends without destroying its window
    }
    ASSERT_EQ(ExitStatus(crashed), 0);
    std::string command = "ls '" + runtime + "'/vekmora/*.sock >/dev/null 2>&1";
    ASSERT_EQ(system(command.c_str()), 0) << "the crashed instance left its socket";

    pid_t next = fork();
    ASSERT_GE(next, 0);
    if (next == 0)
        StartOnce(1500);
    usleep(500 * 1000);
    pid_t third = fork();
    ASSERT_GE(third, 0);
    if (third == 0)
        StartOnce(0);
    EXPECT_EQ(ExitStatus(third), 10) << "the new start is found";
    EXPECT_EQ(ExitStatus(next), 20) << "the new start made its window";
}

TEST_F(Instance, SimultaneousStartsEndWithOneWindow)
{
    const int STARTS = 4;
    int gate[2];
    ASSERT_EQ(pipe(gate), 0);
    pid_t starts[STARTS];
    for (int i = 0; i < STARTS; i++) {
        starts[i] = fork();
        ASSERT_GE(starts[i], 0);
        if (starts[i] == 0) {
            close(gate[1]);
            char byte;
            // All wait at the gate and go at once when it closes.
            if (read(gate[0], &byte, 1) != 0)
                _exit(1);
            StartOnce(1500);
        }
    }
    close(gate[0]);
    close(gate[1]);
    int windows = 0;
    int found = 0;
    for (int i = 0; i < STARTS; i++) {
        int status = ExitStatus(starts[i]);
        windows += status == 20;
        found += status == 10;
    }
    EXPECT_EQ(windows, 1);
    EXPECT_EQ(found, STARTS - 1);
}

// Folders the rendezvous must not trust, made as another user could leave them.
enum Untrusted { WRONG_MODE, SYMBOLIC_LINK, OTHER_OWNER };

TEST_F(Instance, UntrustedFolderIsPassedOver)
{
    static const struct {
        Untrusted kind;
        const char *name;
    } cases[] = {
        {WRONG_MODE, "open to everyone"},
        {SYMBOLIC_LINK, "a link to a folder of ours"},
        {OTHER_OWNER, "owned by another user"},
    };
    unsetenv("XDG_RUNTIME_DIR");
    for (const auto &c : cases) {
        std::string bad = std::string(base) + "/vekmora-" + std::to_string(geteuid());
        std::string target = std::string(base) + "/target";
        system(("rm -rf '" + bad + "' '" + bad + "-1' '" + target + "'").c_str());
        if (c.kind == WRONG_MODE) {
            ASSERT_EQ(mkdir(bad.c_str(), 0700), 0);
            ASSERT_EQ(chmod(bad.c_str(), 0777), 0);
        } else if (c.kind == SYMBOLIC_LINK) {
            ASSERT_EQ(mkdir(target.c_str(), 0700), 0);
            ASSERT_EQ(symlink(target.c_str(), bad.c_str()), 0);
        } else {
            if (geteuid() != 0) {
                std::cout << "skipped (needs root): " << c.name << "\n";
                continue;
            }
            ASSERT_EQ(mkdir(bad.c_str(), 0700), 0);
            ASSERT_EQ(chown(bad.c_str(), 12345, 12345), 0);
        }
        pid_t first = fork();
        ASSERT_GE(first, 0);
        if (first == 0)
            StartOnce(1500);
        usleep(500 * 1000);
        pid_t second = fork();
        ASSERT_GE(second, 0);
        if (second == 0)
            StartOnce(0);
        EXPECT_EQ(ExitStatus(second), 10) << c.name << ": the two starts still meet";
        EXPECT_EQ(ExitStatus(first), 20) << c.name;
        std::string inBad = "ls -A '" + bad + "/' 2>/dev/null | grep -q .";
        std::string inTarget = "ls -A '" + target + "/' 2>/dev/null | grep -q .";
        EXPECT_NE(system(inBad.c_str()), 0) << c.name << ": nothing was put in the untrusted folder";
        EXPECT_NE(system(inTarget.c_str()), 0) << c.name << ": nothing went through the link";
        struct stat info;
        ASSERT_EQ(lstat((bad + "-1").c_str(), &info), 0) << c.name << ": the next name is used";
        EXPECT_EQ(info.st_mode & 0777, 0700u);
    }
}

TEST_F(Instance, AnotherUserCannotReachTheSocket)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to act as another user";
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t first = fork();
    ASSERT_GE(first, 0);
    if (first == 0) {
        CoreEnableInstanceRendezvous();
        if (!CreateGameWindow())
            _exit(2);
        if (write(ready[1], "r", 1) != 1)
            _exit(3);
        PumpUntil(nullptr, 1500);
        _exit(HeadlessRaiseCount() == 0 ? 0 : 4);
    }
    char byte;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    std::string listing = "ls '" + runtime + "'/vekmora/*.sock";
    FILE *found = popen(listing.c_str(), "r");
    char path[256] = {};
    ASSERT_NE(fgets(path, sizeof path, found), nullptr);
    pclose(found);
    path[strcspn(path, "\n")] = '\0';

    pid_t stranger = fork();
    ASSERT_GE(stranger, 0);
    if (stranger == 0) {
        if (setgid(65534) != 0 || setuid(65534) != 0)
            _exit(2);
        int connection = socket(AF_UNIX, SOCK_STREAM, 0);
        struct sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        if (strlen(path) >= sizeof address.sun_path)
            _exit(4);
        memcpy(address.sun_path, path, strlen(path) + 1);
        if (connect(connection, (struct sockaddr *)&address, sizeof address) == 0) {
            send(connection, "F", 1, 0);
            _exit(3);
        }
        _exit(0);
    }
    EXPECT_EQ(ExitStatus(stranger), 0) << "another user connected";
    EXPECT_EQ(ExitStatus(first), 0) << "the window was raised by another user";
}

}  // namespace
