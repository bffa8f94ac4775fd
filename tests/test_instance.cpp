// The single-instance rendezvous across processes: find, restore and raise, stale sockets, races, trust.
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <string>

#include "applib/window.h"
#include "platform/core/instance.h"
#include "platform/headless/headless.h"
#include "platform/win32.h"
#include "test_winmain_child.h"

namespace {

// The pair the program's own window registers.
const char CLASS_NAME[] = "Vekmora";
const char TITLE[] = "VekmoraVer1.00";

// Pipes shared by the starts of one test, made before they fork: each start says on done when its own
// part is over (window made, or the other one asked), then serves until stop is closed.
struct Session {
    int done[2];
    int stop[2];
    bool minimise;
};

Session session;

void OpenSession(bool minimise)
{
    ASSERT_EQ(pipe(session.done), 0);
    ASSERT_EQ(pipe(session.stop), 0);
    session.minimise = minimise;
}

void CloseSession(void)
{
    close(session.done[0]);
    close(session.done[1]);
    close(session.stop[0]);
    if (session.stop[1] >= 0)
        close(session.stop[1]);
}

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
        OpenSession(false);
    }

    void TearDown() override
    {
        CloseSession();
        std::string command = "rm -rf '" + std::string(base) + "'";
        ASSERT_EQ(system(command.c_str()), 0);
    }
};

void NoteDone(void)
{
    ssize_t written = write(session.done[1], "d", 1);
    (void)written;
}

// Pumps messages, so requests are served, until the test closes the stop pipe.
void ServeUntilStopped(void)
{
    for (;;) {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&message);
        struct pollfd stop = {session.stop[0], POLLIN, 0};
        if (poll(&stop, 1, 2) == 1)
            return;
    }
}

// What one start of the program saw and what was done to its window.
struct StartRecord {
    bool foundOther;
    bool madeWindow;
    bool minimisedAtEnd;
    // Raises of our window by others, after its creation.
    int raisedByOthers;
};

// One start as WinMain makes it: bring the running one forward, or make the window and serve.
void Start(StartRecord &out)
{
    close(session.stop[1]);
    CoreEnableInstanceRendezvous();
    out.foundOther = ActivateExistingInstance();
    int raisesBefore = 0;
    if (!out.foundOther) {
        out.madeWindow = CreateMainWindow(TestInstance(), session.minimise ? SW_SHOWMINIMIZED : SW_SHOW) != nullptr;
        raisesBefore = HeadlessRaiseCount();
    }
    NoteDone();
    ServeUntilStopped();
    out.minimisedAtEnd = HeadlessWindowMinimised();
    out.raisedByOthers = HeadlessRaiseCount() - raisesBefore;
}

// Waits (at most 20 s) for one start to say its part is over.
bool AwaitDone(void)
{
    struct pollfd done = {session.done[0], POLLIN, 0};
    char byte;
    return poll(&done, 1, 20000) == 1 && read(session.done[0], &byte, 1) == 1;
}

// Runs count starts, one after the other or all at once, then stops them and collects their records.
// False when one did not finish its part or hand back its record.
bool RunStarts(int count, bool together, StartRecord *records)
{
    int gate[2];
    if (pipe(gate) != 0)
        return false;
    static int gateEnds[2];
    gateEnds[0] = gate[0];
    gateEnds[1] = gate[1];
    void (*atGate)(StartRecord &) = [](StartRecord &out) {
        close(gateEnds[1]);
        char byte;
        // All wait here and go at once when the gate closes.
        if (read(gateEnds[0], &byte, 1) == 0)
            Start(out);
    };
    ChildRun runs[16];
    bool allDone = count <= 16;
    for (int i = 0; i < count && allDone; i++) {
        runs[i] = StartInChild(together ? atGate : Start);
        if (!together)
            allDone = AwaitDone();
    }
    close(gate[0]);
    close(gate[1]);
    for (int i = 0; together && allDone && i < count; i++)
        allDone = AwaitDone();
    close(session.stop[1]);
    session.stop[1] = -1;
    for (int i = 0; i < count && i < 16; i++)
        allDone = FinishChild(runs[i], records[i]) && allDone;
    return allDone;
}

int Count(const StartRecord *records, int count, bool StartRecord::*field)
{
    int found = 0;
    for (int i = 0; i < count; i++)
        found += records[i].*field;
    return found;
}

// The second start's view of a minimised first one, through the calls on its window.
struct RemoteView {
    bool found;
    bool iconicBefore;
    bool restoreAnswered;
    bool iconicAfter;
    bool foregroundAnswered;
    bool otherTitleFound;
    bool otherClassFound;
};

void ViewTheFirst(RemoteView &out)
{
    close(session.stop[1]);
    CoreEnableInstanceRendezvous();
    HWND other = FindWindowA(CLASS_NAME, TITLE);
    out.found = other != nullptr;
    out.iconicBefore = IsIconic(other);
    out.restoreAnswered = ShowWindow(other, SW_RESTORE);
    out.iconicAfter = IsIconic(other);
    out.foregroundAnswered = SetForegroundWindow(other);
    out.otherTitleFound = FindWindowA(CLASS_NAME, "another title") != nullptr;
    out.otherClassFound = FindWindowA("Other", TITLE) != nullptr;
}

TEST_F(Instance, SecondStartFindsRestoresAndRaisesTheFirst)
{
    session.minimise = true;
    ChildRun first = StartInChild(Start);
    ASSERT_TRUE(AwaitDone());
    RemoteView view{};
    ASSERT_TRUE(RunInChild(ViewTheFirst, view));
    close(session.stop[1]);
    session.stop[1] = -1;
    StartRecord record{};
    ASSERT_TRUE(FinishChild(first, record));

    EXPECT_TRUE(view.found);
    EXPECT_TRUE(view.iconicBefore);
    EXPECT_TRUE(view.restoreAnswered);
    EXPECT_FALSE(view.iconicAfter);
    EXPECT_TRUE(view.foregroundAnswered);
    EXPECT_FALSE(view.otherTitleFound);
    EXPECT_FALSE(view.otherClassFound);
    EXPECT_TRUE(record.madeWindow);
    EXPECT_FALSE(record.minimisedAtEnd);
    EXPECT_EQ(record.raisedByOthers, 1);
}

TEST_F(Instance, ProgramsStartedInTurnMeetTheFirst)
{
    static const struct {
        bool minimise;
        int starts;
    } cases[] = {
        {false, 2},
        {true, 2},
        {true, 4},
    };
    for (const auto &c : cases) {
        CloseSession();
        OpenSession(c.minimise);
        StartRecord records[4] = {};
        ASSERT_TRUE(RunStarts(c.starts, false, records)) << c.starts;
        EXPECT_TRUE(records[0].madeWindow);
        EXPECT_FALSE(records[0].minimisedAtEnd) << "minimised " << c.minimise;
        EXPECT_EQ(records[0].raisedByOthers, c.starts - 1);
        EXPECT_EQ(Count(records, c.starts, &StartRecord::foundOther), c.starts - 1);
        EXPECT_EQ(Count(records, c.starts, &StartRecord::madeWindow), 1);
    }
}

void CrashWithWindow(StartRecord &out)
{
    CoreEnableInstanceRendezvous();
    out.madeWindow = CreateMainWindow(TestInstance(), SW_SHOW) != nullptr;
    // Ends without destroying its window: the socket stays behind.
}

TEST_F(Instance, StaleSocketOfACrashedInstanceDoesNotStopANewStart)
{
    StartRecord crashed{};
    ASSERT_TRUE(RunInChild(CrashWithWindow, crashed));
    ASSERT_TRUE(crashed.madeWindow);
    std::string command = "ls '" + runtime + "'/vekmora/*.sock >/dev/null 2>&1";
    ASSERT_EQ(system(command.c_str()), 0) << "the crashed instance left its socket";

    StartRecord records[2] = {};
    ASSERT_TRUE(RunStarts(2, false, records));
    EXPECT_TRUE(records[0].madeWindow) << "the new start made its window";
    EXPECT_TRUE(records[1].foundOther) << "the new start is found";
    EXPECT_FALSE(records[1].madeWindow);
}

TEST_F(Instance, SimultaneousStartsEndWithOneWindow)
{
    for (int starts : {2, 4, 10}) {
        CloseSession();
        OpenSession(false);
        StartRecord records[10] = {};
        ASSERT_TRUE(RunStarts(starts, true, records)) << starts;
        EXPECT_EQ(Count(records, starts, &StartRecord::madeWindow), 1) << starts;
        EXPECT_EQ(Count(records, starts, &StartRecord::foundOther), starts - 1) << starts;
    }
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
        CloseSession();
        OpenSession(false);
        StartRecord records[2] = {};
        ASSERT_TRUE(RunStarts(2, false, records)) << c.name;
        EXPECT_TRUE(records[0].madeWindow) << c.name;
        EXPECT_TRUE(records[1].foundOther) << c.name << ": the two starts still meet";
        std::string inBad = "ls -A '" + bad + "/' 2>/dev/null | grep -q .";
        std::string inTarget = "ls -A '" + target + "/' 2>/dev/null | grep -q .";
        EXPECT_NE(system(inBad.c_str()), 0) << c.name << ": nothing was put in the untrusted folder";
        EXPECT_NE(system(inTarget.c_str()), 0) << c.name << ": nothing went through the link";
        struct stat info;
        ASSERT_EQ(lstat((bad + "-1").c_str(), &info), 0) << c.name << ": the next name is used";
        EXPECT_EQ(info.st_mode & 0777, 0700u);
    }
}

// Another user's attempt to reach the running window's socket.
struct Stranger {
    bool becameNobody;
    bool pathFits;
    bool connected;
};

char socketToReach[INSTANCE_SOCKET_PATH_SIZE];

void ReachAsNobody(Stranger &out)
{
    close(session.stop[1]);
    out.becameNobody = setgid(65534) == 0 && setuid(65534) == 0;
    int connection = socket(AF_UNIX, SOCK_STREAM, 0);
    struct sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    out.pathFits = strlen(socketToReach) < sizeof address.sun_path;
    memcpy(address.sun_path, socketToReach, sizeof address.sun_path - 1);
    out.connected = connect(connection, (struct sockaddr *)&address, sizeof address) == 0;
    if (out.connected)
        send(connection, "F", 1, 0);
}

TEST_F(Instance, AnotherUserCannotReachTheSocket)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to act as another user";
    ChildRun first = StartInChild(Start);
    ASSERT_TRUE(AwaitDone());
    std::string listing = "ls '" + runtime + "'/vekmora/*.sock";
    FILE *found = popen(listing.c_str(), "r");
    ASSERT_NE(fgets(socketToReach, sizeof socketToReach, found), nullptr);
    pclose(found);
    socketToReach[strcspn(socketToReach, "\n")] = '\0';

    Stranger stranger{};
    ASSERT_TRUE(RunInChild(ReachAsNobody, stranger));
    close(session.stop[1]);
    session.stop[1] = -1;
    StartRecord record{};
    ASSERT_TRUE(FinishChild(first, record));
    EXPECT_TRUE(stranger.becameNobody);
    EXPECT_TRUE(stranger.pathFits);
    EXPECT_FALSE(stranger.connected) << "another user connected";
    EXPECT_EQ(record.raisedByOthers, 0) << "the window was raised by another user";
}

}  // namespace
