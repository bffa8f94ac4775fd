// The single-instance rendezvous across processes: find, restore and raise, stale sockets, races, trust.
#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "applib/names.h"
#include "applib/window.h"
#include "platform/core/failure.h"
#include "platform/core/instance.h"
#include "platform/headless/headless.h"
#include "platform/win32.h"
#include "test_winmain_child.h"

namespace {

// The pair the program's own window registers.
const char *const CLASS_NAME = WINDOW_CLASS;
const char *const TITLE = WINDOW_TITLE;

// Pipes shared by the starts of one test, made before they fork: each start says on done when its own
// part is over (window made, or the other one asked), then serves until stop is closed.
// A start that holds the start lock goes on when go is closed.
struct Session {
    int done[2];
    int stop[2];
    int go[2];
    bool minimise;
};

Session session;

void OpenSession(bool minimise)
{
    ASSERT_EQ(pipe(session.done), 0);
    ASSERT_EQ(pipe(session.stop), 0);
    ASSERT_EQ(pipe(session.go), 0);
    session.minimise = minimise;
}

void CloseSession(void)
{
    close(session.done[0]);
    close(session.done[1]);
    close(session.stop[0]);
    close(session.go[0]);
    for (int *end : {&session.stop[1], &session.go[1]}) {
        if (*end >= 0)
            close(*end);
        *end = -1;
    }
}

void CloseEnd(int *end)
{
    close(*end);
    *end = -1;
}

// The test's own folder, where each start keeps what it writes on standard error (errors-PID).
char errorsFolder[64];

// A message as the subset tells it: after the program's name, which the starts (forked) share with the test.
std::string Told(const std::string &message)
{
    return std::string(program_invocation_short_name) + ": " + message;
}

std::string ErrorsFile(pid_t start)
{
    return std::string(errorsFolder) + "/errors-" + std::to_string(start);
}

// What a start writes on standard error (a sanitizer's report too) goes to its file, and into its record.
FILE *CaptureErrors(void)
{
    FILE *errors = fopen(ErrorsFile(getpid()).c_str(), "w+");
    if (errors)
        dup2(fileno(errors), 2);
    return errors;
}

// For the message of a start that handed back no record: what it wrote before it ended.
std::string ErrorsOf(const ChildRun &start)
{
    std::string text = "standard error of process " + std::to_string(start.pid) + ":\n";
    FILE *errors = fopen(ErrorsFile(start.pid).c_str(), "r");
    if (!errors)
        return text + "(none kept)";
    char buffer[4096];
    size_t length = fread(buffer, 1, sizeof buffer, errors);
    fclose(errors);
    return text + std::string(buffer, length);
}

// Waits (at most 20 s) until a start has written text on standard error.
bool AwaitSaid(const ChildRun &start, const std::string &text)
{
    for (int waited = 0; waited < 2000; waited++) {
        FILE *errors = fopen(ErrorsFile(start.pid).c_str(), "r");
        char buffer[4096] = {};
        if (errors) {
            size_t length = fread(buffer, 1, sizeof buffer - 1, errors);
            fclose(errors);
            if (std::string(buffer, length).find(text) != std::string::npos)
                return true;
        }
        struct timespec pause = {0, 10 * 1000000};
        nanosleep(&pause, nullptr);
    }
    return false;
}

// Waits (at most 20 s) until the kernel lists process pid as blocked on a file lock (a "->" line of
// /proc/locks): a wait no timer of its own ends, only the lock's release.
bool AwaitBlockedOnLock(pid_t pid)
{
    for (int waited = 0; waited < 2000; waited++) {
        FILE *locks = fopen("/proc/locks", "r");
        char line[256];
        while (locks && fgets(line, sizeof line, locks)) {
            char kind[16];
            int holder = 0;
            if (sscanf(line, "%*d: -> %15s %*s %*s %d", kind, &holder) == 2 && strcmp(kind, "FLOCK") == 0 &&
                holder == pid) {
                fclose(locks);
                return true;
            }
        }
        if (locks)
            fclose(locks);
        struct timespec pause = {0, 10 * 1000000};
        nanosleep(&pause, nullptr);
    }
    return false;
}

void ReadErrors(FILE *errors, char *text, size_t size)
{
    if (!errors)
        return;
    rewind(errors);
    size_t length = fread(text, 1, size - 1, errors);
    text[length] = '\0';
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
        snprintf(errorsFolder, sizeof errorsFolder, "%s", base);
        setenv("XDG_CACHE_HOME", (std::string(base) + "/cache").c_str(), 1);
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

int64_t NowMs(void)
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (int64_t)now.tv_sec * 1000 + now.tv_nsec / 1000000;
}

// Pumps messages, so requests are served, until the test closes the stop pipe. Returns the longest
// time one pass of PeekMessageA took, in milliseconds: what a frame would have waited.
int64_t ServeUntilStopped(void)
{
    int64_t longest = 0;
    for (;;) {
        int64_t before = NowMs();
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&message);
        if (NowMs() - before > longest)
            longest = NowMs() - before;
        struct pollfd stop = {session.stop[0], POLLIN, 0};
        if (poll(&stop, 1, 2) == 1)
            return longest;
    }
}

// What one start of the program saw and what was done to its window.
struct StartRecord {
    bool foundOther;
    bool madeWindow;
    bool minimisedAtEnd;
    // Raises of our window by others, after its creation.
    int raisedByOthers;
    // The longest pass of the queue while serving, in milliseconds.
    int64_t longestPumpMs;
    // Times another thread woke the main thread for a request.
    int wakes;
    // The failure main would report (with status 1), and what the start wrote on standard error.
    char failure[128];
    char errors[256];
};

// One start as WinMain makes it: bring the running one forward, or make the window and serve.
void Start(StartRecord &out)
{
    close(session.stop[1]);
    close(session.go[1]);
    FILE *errors = CaptureErrors();
    CoreEnableInstanceRendezvous();
    out.foundOther = ActivateExistingInstance();
    if (CorePlatformFailure())
        snprintf(out.failure, sizeof out.failure, "%s", CorePlatformFailure());
    int raisesBefore = 0;
    if (!out.foundOther) {
        out.madeWindow = CreateMainWindow(TestInstance(), session.minimise ? SW_SHOWMINIMIZED : SW_SHOW) != nullptr;
        raisesBefore = HeadlessRaiseCount();
    }
    NoteDone();
    out.longestPumpMs = ServeUntilStopped();
    out.minimisedAtEnd = HeadlessWindowMinimised();
    out.raisedByOthers = HeadlessRaiseCount() - raisesBefore;
    ReadErrors(errors, out.errors, sizeof out.errors);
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
    CloseEnd(&session.stop[1]);
    for (int i = 0; i < count && i < 16; i++)
        if (!FinishChild(runs[i], records[i])) {
            ADD_FAILURE() << "start " << i << " handed back no record; " << ErrorsOf(runs[i]);
            allDone = false;
        }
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
    CloseEnd(&session.stop[1]);
    StartRecord record{};
    ASSERT_TRUE(FinishChild(first, record)) << ErrorsOf(first);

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

struct UntrustedCase {
    Untrusted kind;
    const char *testName;
};

const UntrustedCase UNTRUSTED_CASES[] = {
    {WRONG_MODE, "OpenToEveryone"},
    {SYMBOLIC_LINK, "LinkToAFolderOfOurs"},
    {OTHER_OWNER, "OwnedByAnotherUser"},
};

class UntrustedFolder : public Instance, public ::testing::WithParamInterface<UntrustedCase> {};

TEST_P(UntrustedFolder, IsPassedOver)
{
    const UntrustedCase &c = GetParam();
    if (c.kind == OTHER_OWNER && geteuid() != 0)
        GTEST_SKIP() << "needs root to give a folder to another user";
    unsetenv("XDG_RUNTIME_DIR");
    std::string bad = std::string(base) + "/vekmora-" + std::to_string(geteuid());
    std::string target = std::string(base) + "/target";
    if (c.kind == WRONG_MODE) {
        ASSERT_EQ(mkdir(bad.c_str(), 0700), 0);
        ASSERT_EQ(chmod(bad.c_str(), 0777), 0);
    } else if (c.kind == SYMBOLIC_LINK) {
        ASSERT_EQ(mkdir(target.c_str(), 0700), 0);
        ASSERT_EQ(symlink(target.c_str(), bad.c_str()), 0);
    } else {
        ASSERT_EQ(mkdir(bad.c_str(), 0700), 0);
        ASSERT_EQ(chown(bad.c_str(), 12345, 12345), 0);
    }
    StartRecord records[2] = {};
    ASSERT_TRUE(RunStarts(2, false, records));
    EXPECT_TRUE(records[0].madeWindow);
    EXPECT_TRUE(records[1].foundOther) << "the two starts still meet";
    std::string inBad = "ls -A '" + bad + "/' 2>/dev/null | grep -q .";
    std::string inTarget = "ls -A '" + target + "/' 2>/dev/null | grep -q .";
    EXPECT_NE(system(inBad.c_str()), 0) << "nothing was put in the untrusted folder";
    EXPECT_NE(system(inTarget.c_str()), 0) << "nothing went through the link";
    struct stat info;
    ASSERT_EQ(lstat((bad + "-1").c_str(), &info), 0) << "the next name is used";
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}
std::string UntrustedCaseName(const ::testing::TestParamInfo<UntrustedCase> &info)
{
    return info.param.testName;
}
INSTANTIATE_TEST_SUITE_P(Kinds, UntrustedFolder, ::testing::ValuesIn(UNTRUSTED_CASES), UntrustedCaseName);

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
    CloseEnd(&session.stop[1]);
    StartRecord record{};
    ASSERT_TRUE(FinishChild(first, record)) << ErrorsOf(first);
    EXPECT_TRUE(stranger.becameNobody);
    EXPECT_TRUE(stranger.pathFits);
    EXPECT_FALSE(stranger.connected) << "another user connected";
    EXPECT_EQ(record.raisedByOthers, 0) << "the window was raised by another user";
}

}  // namespace

namespace {

// A start held up between looking and opening its window, as a stopped display holds it.
void HoldTheStartLock(StartRecord &out)
{
    close(session.stop[1]);
    close(session.go[1]);
    CoreEnableInstanceRendezvous();
    out.foundOther = FindWindowA(CLASS_NAME, TITLE) != nullptr;
    NoteDone();
    char byte;
    if (read(session.go[0], &byte, 1) != 0)
        return;
    out.madeWindow = CreateMainWindow(TestInstance(), SW_SHOW) != nullptr;
    NoteDone();
    ServeUntilStopped();
}

TEST_F(Instance, StartWaitsForTheLockAsLongAsItsHolderLives)
{
    ChildRun holder = StartInChild(HoldTheStartLock);
    ASSERT_TRUE(AwaitDone());
    ChildRun waiter = StartInChild(Start);
    std::string told = Told("waiting for another start of Vekmora (process " + std::to_string(holder.pid) + ")");
    ASSERT_TRUE(AwaitSaid(waiter, told)) << ErrorsOf(waiter);
    // Having said so, the waiter waits in the kernel for the lock itself: only the holder's release, or its
    // end, lets it go on, however long that takes.
    ASSERT_TRUE(AwaitBlockedOnLock(waiter.pid)) << ErrorsOf(waiter);
    CloseEnd(&session.go[1]);
    ASSERT_TRUE(AwaitDone()) << "the holder made its window";
    ASSERT_TRUE(AwaitDone()) << "the waiter's part is over";
    CloseEnd(&session.stop[1]);
    StartRecord held{}, waited{};
    ASSERT_TRUE(FinishChild(holder, held)) << ErrorsOf(holder);
    ASSERT_TRUE(FinishChild(waiter, waited)) << ErrorsOf(waiter);
    EXPECT_FALSE(held.foundOther);
    EXPECT_TRUE(held.madeWindow);
    EXPECT_TRUE(waited.foundOther);
    EXPECT_FALSE(waited.madeWindow) << "a second window";
    EXPECT_NE(strstr(waited.errors, told.c_str()), nullptr) << waited.errors;
}

// A start held up by its display between looking and opening its window, as a stopped X server holds it:
// inside the backend's wait on the display until go is closed.
void HoldUpOnTheDisplay(StartRecord &out)
{
    close(session.stop[1]);
    close(session.go[1]);
    CaptureErrors();
    CoreEnableInstanceRendezvous();
    out.foundOther = FindWindowA(CLASS_NAME, TITLE) != nullptr;
    InstanceDisplayWaitBegins();
    NoteDone();
    char byte;
    if (read(session.go[0], &byte, 1) != 0)
        return;
    InstanceDisplayWaitEnds();
    out.madeWindow = CreateMainWindow(TestInstance(), SW_SHOW) != nullptr;
    NoteDone();
    ServeUntilStopped();
}

TEST_F(Instance, StartHeldUpByItsDisplayLetsALaterStartOpenItsWindow)
{
    ChildRun holder = StartInChild(HoldUpOnTheDisplay);
    ASSERT_TRUE(AwaitDone());
    ChildRun waiter = StartInChild(Start);
    ASSERT_TRUE(AwaitDone()) << "the later start's part is not over: " << ErrorsOf(waiter);
    std::string lapsed = Told("the display has kept this start of Vekmora waiting");
    ASSERT_TRUE(AwaitSaid(holder, lapsed)) << ErrorsOf(holder);
    // The display answers at last: the held-up start opens a window, outside the rendezvous.
    CloseEnd(&session.go[1]);
    ASSERT_TRUE(AwaitDone()) << "the held-up start made no window: " << ErrorsOf(holder);
    ChildRun later = StartInChild(Start);
    ASSERT_TRUE(AwaitDone()) << "a third start's part is not over: " << ErrorsOf(later);
    CloseEnd(&session.stop[1]);
    StartRecord held{}, waited{}, third{};
    ASSERT_TRUE(FinishChild(holder, held)) << ErrorsOf(holder);
    ASSERT_TRUE(FinishChild(waiter, waited)) << ErrorsOf(waiter);
    ASSERT_TRUE(FinishChild(later, third)) << ErrorsOf(later);
    EXPECT_FALSE(held.foundOther);
    EXPECT_FALSE(waited.foundOther);
    EXPECT_TRUE(waited.madeWindow) << "the later start opened no window";
    EXPECT_TRUE(held.madeWindow);
    EXPECT_NE(ErrorsOf(holder).find(Told("another Vekmora opened its window while the display kept this one "
                                         "waiting; this window is outside the single-instance check")),
              std::string::npos)
        << ErrorsOf(holder);
    EXPECT_TRUE(third.foundOther) << "a third start found no window";
    EXPECT_FALSE(third.madeWindow) << "a third window";
}

// Name of the single file in folder that ends with suffix, or empty.
std::string OnlyFile(const std::string &folder, const char *suffix)
{
    std::string command = "ls '" + folder + "'/*" + suffix + " 2>/dev/null";
    FILE *listing = popen(command.c_str(), "r");
    char path[256] = {};
    if (!listing)
        return "";
    bool got = fgets(path, sizeof path, listing) != nullptr;
    pclose(listing);
    path[strcspn(path, "\n")] = '\0';
    return got ? path : "";
}

// Stops a child and waits until all its threads are stopped: kill alone only queues the signal.
bool StopChild(pid_t child)
{
    int status = 0;
    return kill(child, SIGSTOP) == 0 && waitpid(child, &status, WUNTRACED) == child && WIFSTOPPED(status);
}

// A stopped child is continued on every way out of a case, so a failed check leaves none stopped.
struct StoppedChild {
    pid_t pid;
    void Continue(void)
    {
        if (pid > 0)
            kill(pid, SIGCONT);
        pid = -1;
    }
    ~StoppedChild() { Continue(); }
};

// A running instance that cannot answer: stopped, or a listener that takes requests and says nothing.
enum Unanswering { STOPPED, STOPPED_MINIMISED, SILENT_LISTENER };

TEST_F(Instance, RunningInstanceThatDoesNotAnswerIsAPlatformFailure)
{
    static const struct {
        Unanswering kind;
        const char *name;
    } cases[] = {
        {STOPPED, "stopped"},
        {STOPPED_MINIMISED, "stopped while minimised"},
        {SILENT_LISTENER, "a listener that never answers"},
    };
    for (const auto &c : cases) {
        CloseSession();
        OpenSession(c.kind == STOPPED_MINIMISED);
        ChildRun first{-1, -1};
        StoppedChild continued{-1};
        int silent = -1;
        if (c.kind == SILENT_LISTENER) {
            StartRecord crashed{};
            ASSERT_TRUE(RunInChild(CrashWithWindow, crashed));
            std::string path = OnlyFile(runtime + "/vekmora", ".sock");
            ASSERT_FALSE(path.empty());
            unlink(path.c_str());
            silent = socket(AF_UNIX, SOCK_STREAM, 0);
            struct sockaddr_un address = {};
            address.sun_family = AF_UNIX;
            snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
            ASSERT_EQ(bind(silent, (struct sockaddr *)&address, sizeof address), 0);
            ASSERT_EQ(listen(silent, 8), 0);
        } else {
            first = StartInChild(Start);
            ASSERT_GT(first.pid, 0) << c.name;
            ASSERT_TRUE(AwaitDone()) << c.name;
            continued.pid = first.pid;
            ASSERT_TRUE(StopChild(first.pid)) << c.name;
        }
        StartRecord second{};
        ChildRun run = StartInChild(Start);
        ASSERT_TRUE(AwaitDone()) << c.name;
        continued.Continue();
        CloseEnd(&session.stop[1]);
        ASSERT_TRUE(FinishChild(run, second)) << c.name << ErrorsOf(run);
        StartRecord record{};
        bool firstEnded = first.pid < 0 || FinishChild(first, record);
        ASSERT_TRUE(firstEnded) << c.name << ": " << ErrorsOf(first);
        if (silent >= 0)
            close(silent);
        EXPECT_TRUE(second.foundOther) << c.name;
        EXPECT_FALSE(second.madeWindow) << c.name;
        EXPECT_STREQ(second.failure, "another Vekmora is running but does not answer") << c.name;
    }
}

// Folders where a start without XDG_RUNTIME_DIR may meet the others, and which of them are spoilt.
enum CacheCase { CACHE_HOME, HOME_CACHE, CACHE_SPOILT };

TEST_F(Instance, TempFoldersTakenByAnotherUserLeaveTheUsersCache)
{
    static const struct {
        CacheCase kind;
        const char *name;
        const char *folder;
    } cases[] = {
        {CACHE_HOME, "XDG_CACHE_HOME", "/cache/vekmora"},
        {HOME_CACHE, "the cache in HOME", "/home/.cache/vekmora"},
        {CACHE_SPOILT, "the cache folder open to everyone", nullptr},
    };
    unsetenv("XDG_RUNTIME_DIR");
    // Every name in the temp folder taken: by another user when we may say so, else left open to all.
    for (int i = 0; i < 8; i++) {
        std::string name = std::string(base) + "/vekmora-" + std::to_string(geteuid());
        if (i > 0)
            name += "-" + std::to_string(i);
        ASSERT_EQ(mkdir(name.c_str(), 0700), 0);
        ASSERT_EQ(geteuid() == 0 ? chown(name.c_str(), 65534, 65534) : chmod(name.c_str(), 0777), 0);
    }
    for (const auto &c : cases) {
        ASSERT_EQ(system(("rm -rf '" + std::string(base) + "/cache' '" + std::string(base) + "/home'").c_str()), 0);
        if (c.kind == HOME_CACHE) {
            unsetenv("XDG_CACHE_HOME");
            setenv("HOME", (std::string(base) + "/home").c_str(), 1);
            ASSERT_EQ(mkdir((std::string(base) + "/home").c_str(), 0700), 0);
        } else {
            setenv("XDG_CACHE_HOME", (std::string(base) + "/cache").c_str(), 1);
        }
        if (c.kind == CACHE_SPOILT) {
            ASSERT_EQ(mkdir((std::string(base) + "/cache").c_str(), 0700), 0);
            ASSERT_EQ(mkdir((std::string(base) + "/cache/vekmora").c_str(), 0777), 0);
            ASSERT_EQ(chmod((std::string(base) + "/cache/vekmora").c_str(), 0777), 0);
        }
        CloseSession();
        OpenSession(false);
        StartRecord records[2] = {};
        ASSERT_TRUE(RunStarts(2, false, records)) << c.name;
        EXPECT_TRUE(records[0].madeWindow) << c.name;
        if (c.folder) {
            EXPECT_TRUE(records[1].foundOther) << c.name << ": the two starts meet";
            EXPECT_FALSE(records[1].madeWindow) << c.name;
            EXPECT_FALSE(OnlyFile(base + std::string(c.folder), ".lock").empty()) << c.name;
        } else {
            std::string told = Told("found no private folder for the single-instance check");
            EXPECT_NE(strstr(records[0].errors, told.c_str()), nullptr)
                << c.name << ": " << records[0].errors;
        }
    }
}

// Without a runtime folder, a window whose start found names taken by another user is found where it
// went once those names are free again: by its socket, not by the first name that can be made now.
TEST_F(Instance, WindowIsFoundWhereItWentWhenTakenNamesAreFreedLater)
{
    static const struct {
        const char *name;
        int taken;
    } cases[] = {
        {"the first temp name taken", 1},
        {"every temp name taken: the window is in the cache", 8},
    };
    unsetenv("XDG_RUNTIME_DIR");
    for (const auto &c : cases) {
        std::string first = std::string(base) + "/vekmora-" + std::to_string(geteuid());
        ASSERT_EQ(system(("rm -rf '" + first + "' '" + first + "'-* '" + base + "/cache'").c_str()), 0);
        std::vector<std::string> taken;
        for (int i = 0; i < c.taken; i++) {
            taken.push_back(first + (i > 0 ? "-" + std::to_string(i) : ""));
            ASSERT_EQ(mkdir(taken.back().c_str(), 0700), 0);
            // Another user's when we may say so, else open to all: either way not a folder to trust.
            ASSERT_EQ(geteuid() == 0 ? chown(taken.back().c_str(), 65534, 65534) : chmod(taken.back().c_str(), 0777), 0);
        }
        CloseSession();
        OpenSession(false);
        ChildRun running = StartInChild(Start);
        ASSERT_TRUE(AwaitDone()) << c.name << ": " << ErrorsOf(running);
        for (const std::string &name : taken)
            ASSERT_EQ(rmdir(name.c_str()), 0) << c.name;
        StartRecord later{};
        ChildRun second = StartInChild(Start);
        ASSERT_TRUE(AwaitDone()) << c.name << ": " << ErrorsOf(second);
        CloseEnd(&session.stop[1]);
        StartRecord earlier{};
        ASSERT_TRUE(FinishChild(running, earlier)) << c.name << ": " << ErrorsOf(running);
        ASSERT_TRUE(FinishChild(second, later)) << c.name << ": " << ErrorsOf(second);
        EXPECT_TRUE(earlier.madeWindow) << c.name;
        EXPECT_TRUE(later.foundOther) << c.name << ": the later start missed the running window";
        EXPECT_FALSE(later.madeWindow) << c.name << ": a second window";
        EXPECT_EQ(earlier.raisedByOthers, 1) << c.name << ": the running window was not raised";
    }
}

TEST_F(Instance, RuntimeFolderPassedOverIsSaidAndTheStartsStillMeet)
{
    static const struct {
        const char *name;
        const char *folder;
        mode_t mode;
        const char *why;
    } cases[] = {
        {"a runtime folder open to others", "/open", 0755, "it is not a folder private to this user"},
        {"a runtime folder whose path is too long", "/runtime-with-a-path-too-long-to-hold-the-socket-name-xxxxxxxxxx",
         0700, "its path is too long for the socket"},
    };
    for (const auto &c : cases) {
        std::string folder = std::string(base) + c.folder;
        ASSERT_EQ(mkdir(folder.c_str(), 0700), 0) << c.name;
        ASSERT_EQ(chmod(folder.c_str(), c.mode), 0) << c.name;
        setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
        ASSERT_EQ(system(("rm -rf '" + std::string(base) + "/vekmora-" + std::to_string(geteuid()) + "'").c_str()), 0);
        CloseSession();
        OpenSession(false);
        StartRecord records[2] = {};
        ASSERT_TRUE(RunStarts(2, false, records)) << c.name;
        EXPECT_TRUE(records[0].madeWindow) << c.name;
        EXPECT_TRUE(records[1].foundOther) << c.name << ": the two starts meet in the temp folder";
        std::string told = Told("the single-instance check passes over XDG_RUNTIME_DIR (" + folder + "): " + c.why);
        EXPECT_NE(strstr(records[0].errors, told.c_str()), nullptr) << c.name << ": " << records[0].errors;
    }
}

// A runtime folder with no room left, as a full tmpfs is: none for the lock, or none for the socket beside
// the lock of an earlier run. Every window the rendezvous cannot take in says so.
enum FullFolder { NO_ROOM_FOR_THE_LOCK, NO_ROOM_FOR_THE_SOCKET };

// A small folder mounted for one case, and taken away on every way out of it.
struct SmallMount {
    std::string path;
    bool mounted;
    ~SmallMount()
    {
        if (mounted)
            umount2(path.c_str(), MNT_DETACH);
    }
};

TEST_F(Instance, WindowsTheFullRuntimeFolderLeavesOutSaySo)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to mount a small folder";
    static const struct {
        FullFolder kind;
        const char *name;
    } cases[] = {
        {NO_ROOM_FOR_THE_LOCK, "no room for the lock"},
        {NO_ROOM_FOR_THE_SOCKET, "no room for the socket"},
    };
    // The pair's lock name, as a start in the test's own runtime folder makes it.
    StartRecord crashed{};
    ASSERT_TRUE(RunInChild(CrashWithWindow, crashed));
    std::string lockPath = OnlyFile(runtime + "/vekmora", ".lock");
    ASSERT_FALSE(lockPath.empty());
    std::string lockName = lockPath.substr(lockPath.rfind('/') + 1);
    const std::string full = std::string(base) + "/full";
    ASSERT_EQ(mkdir(full.c_str(), 0700), 0);
    for (const auto &c : cases) {
        SmallMount small{full, mount("tmpfs", full.c_str(), "tmpfs", 0, "size=64k,nr_inodes=16,mode=0700") == 0};
        if (!small.mounted)
            GTEST_SKIP() << "cannot mount a tmpfs here: " << strerror(errno);
        ASSERT_EQ(mkdir((full + "/vekmora").c_str(), 0700), 0) << c.name;
        if (c.kind == NO_ROOM_FOR_THE_SOCKET) {
            int lock = open((full + "/vekmora/" + lockName).c_str(), O_CREAT | O_EXCL | O_WRONLY, 0600);
            ASSERT_GE(lock, 0) << c.name;
            close(lock);
        }
        // every inode left taken
        for (int i = 0;; i++) {
            int filler = open((full + "/filler-" + std::to_string(i)).c_str(), O_CREAT | O_EXCL | O_WRONLY, 0600);
            if (filler < 0) {
                ASSERT_EQ(errno, ENOSPC) << c.name;
                break;
            }
            close(filler);
        }
        setenv("XDG_RUNTIME_DIR", full.c_str(), 1);
        CloseSession();
        OpenSession(false);
        StartRecord records[2] = {};
        ASSERT_TRUE(RunStarts(2, false, records)) << c.name;
        std::string told =
            Told("the single-instance check cannot use " + full + "/vekmora: " + strerror(ENOSPC) +
                 "; another start may open a second window");
        for (const StartRecord &record : records) {
            EXPECT_TRUE(record.madeWindow) << c.name;
            EXPECT_NE(strstr(record.errors, told.c_str()), nullptr) << c.name << ": " << record.errors;
        }
    }
}

// What may stand at the socket's or the lock's name in our own folder, left by some mistake.
enum InTheWay { FOLDER_AT_SOCKET, FULL_FOLDER_AT_SOCKET, FILE_AT_SOCKET, LINK_AT_LOCK, DANGLING_LINK_AT_LOCK,
                FOLDER_AT_LOCK, FIFO_AT_LOCK };

TEST_F(Instance, WhatStandsAtTheSocketOrLockIsClearedOrNamed)
{
    static const struct {
        InTheWay kind;
        const char *name;
        bool cleared;
    } cases[] = {
        {FOLDER_AT_SOCKET, "an empty folder at the socket", true},
        {FULL_FOLDER_AT_SOCKET, "a folder with a file at the socket", false},
        {FILE_AT_SOCKET, "a file at the socket", true},
        {LINK_AT_LOCK, "a link to a file of ours at the lock", true},
        {DANGLING_LINK_AT_LOCK, "a dangling link at the lock", true},
        {FOLDER_AT_LOCK, "an empty folder at the lock", true},
        {FIFO_AT_LOCK, "a FIFO at the lock", true},
    };
    StartRecord crashed{};
    ASSERT_TRUE(RunInChild(CrashWithWindow, crashed));
    const std::string socketPath = OnlyFile(runtime + "/vekmora", ".sock");
    const std::string lockPath = OnlyFile(runtime + "/vekmora", ".lock");
    ASSERT_FALSE(socketPath.empty());
    ASSERT_FALSE(lockPath.empty());
    const std::string ours = std::string(base) + "/ours";
    for (const auto &c : cases) {
        ASSERT_EQ(system(("rm -rf '" + socketPath + "' '" + lockPath + "'").c_str()), 0);
        FILE *file = fopen(ours.c_str(), "w");
        ASSERT_NE(file, nullptr);
        fputs("keep", file);
        fclose(file);
        int placed = -1;
        switch (c.kind) {
        case FOLDER_AT_SOCKET:
            placed = mkdir(socketPath.c_str(), 0700);
            break;
        case FULL_FOLDER_AT_SOCKET:
            placed = system(("mkdir '" + socketPath + "' && touch '" + socketPath + "/inside'").c_str());
            break;
        case FILE_AT_SOCKET:
            placed = system(("touch '" + socketPath + "'").c_str());
            break;
        case LINK_AT_LOCK:
            placed = symlink(ours.c_str(), lockPath.c_str());
            break;
        case DANGLING_LINK_AT_LOCK:
            placed = symlink((std::string(base) + "/nowhere").c_str(), lockPath.c_str());
            break;
        case FOLDER_AT_LOCK:
            placed = mkdir(lockPath.c_str(), 0700);
            break;
        case FIFO_AT_LOCK:
            placed = mkfifo(lockPath.c_str(), 0600);
            break;
        }
        ASSERT_EQ(placed, 0) << c.name;

        CloseSession();
        OpenSession(false);
        StartRecord records[2] = {};
        ASSERT_TRUE(RunStarts(2, false, records)) << c.name;
        EXPECT_TRUE(records[0].madeWindow) << c.name;
        EXPECT_EQ(records[1].foundOther, c.cleared) << c.name;
        EXPECT_EQ(records[1].madeWindow, !c.cleared) << c.name;
        bool named = strstr(records[0].errors, "stands in the way of the single-instance check") != nullptr &&
                     strstr(records[0].errors, Told(runtime).c_str()) != nullptr;
        EXPECT_EQ(named, !c.cleared) << c.name << ": " << records[0].errors;
        char kept[8] = {};
        file = fopen(ours.c_str(), "r");
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(fread(kept, 1, sizeof kept - 1, file), 4u) << c.name;
        fclose(file);
        EXPECT_STREQ(kept, "keep") << c.name << ": the link's target is untouched";
    }
}

}  // namespace

namespace {

// Connects to the running window's socket as one of our starts would, and sends bytes (maybe none).
int ConnectAndSend(const std::string &path, const std::string &bytes)
{
    int connection = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    struct sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    if (connect(connection, (struct sockaddr *)&address, sizeof address) != 0) {
        close(connection);
        return -1;
    }
    if (!bytes.empty() && send(connection, bytes.data(), bytes.size(), MSG_NOSIGNAL) != (ssize_t)bytes.size()) {
        close(connection);
        return -1;
    }
    return connection;
}

TEST_F(Instance, PeersThatSendNothingOrGarbageHoldUpNoFrameAndNoStart)
{
    static const struct {
        const char *name;
        std::string bytes;
    } peers[] = {
        {"nothing", ""},
        {"nothing", ""},
        {"nothing", ""},
        {"nothing", ""},
        {"an unknown byte", "X"},
        {"a zero byte", std::string(1, '\0')},
        {"two requests at once", "IR"},
        {"a flood", std::string(4096, 'F')},
    };
    session.minimise = true;
    ChildRun first = StartInChild(Start);
    ASSERT_TRUE(AwaitDone());
    std::string socketPath = OnlyFile(runtime + "/vekmora", ".sock");
    int connections[sizeof peers / sizeof peers[0]];
    int64_t connected = NowMs();
    for (size_t i = 0; i < sizeof peers / sizeof peers[0]; i++) {
        connections[i] = ConnectAndSend(socketPath, peers[i].bytes);
        ASSERT_GE(connections[i], 0) << peers[i].name;
    }
    // Each peer that sent something is dropped unanswered; the silent ones are dropped in their turn, after
    // the grace the listener gives a peer to speak.
    for (size_t i = 0; i < sizeof peers / sizeof peers[0]; i++) {
        struct pollfd wait = {connections[i], POLLIN, 0};
        char answer = 0;
        EXPECT_EQ(poll(&wait, 1, 5000), 1) << peers[i].name;
        EXPECT_LE(recv(connections[i], &answer, 1, 0), 0) << peers[i].name << ": closed without an answer";
    }
    int64_t graceMs = NowMs() - connected;
    for (int i = 0; i < 4; i++)
        close(connections[i]);
    for (int i = 0; i < 4; i++)
        connections[i] = ConnectAndSend(socketPath, "");
    // While four peers again hold their connections silent, a start is answered.
    ChildRun secondRun = StartInChild(Start);
    ASSERT_TRUE(AwaitDone());
    for (size_t i = 0; i < sizeof peers / sizeof peers[0]; i++)
        close(connections[i]);
    CloseEnd(&session.stop[1]);
    StartRecord second{}, record{};
    ASSERT_TRUE(FinishChild(secondRun, second)) << ErrorsOf(secondRun);
    ASSERT_TRUE(FinishChild(first, record)) << ErrorsOf(first);
    EXPECT_TRUE(second.foundOther);
    EXPECT_TRUE(record.madeWindow);
    EXPECT_FALSE(record.minimisedAtEnd);
    EXPECT_EQ(record.raisedByOthers, 1) << "raised once, by the start, never by garbage";
    // The main thread never reads a peer: a pass of the queue stays far below the grace the silent peers
    // were seen to get, where one read by the main thread would have held a frame up for all of it.
    EXPECT_LT(record.longestPumpMs * 2, graceMs) << "longest pass " << record.longestPumpMs << " ms, grace " << graceMs
                                                 << " ms";
}

// Many starts at once, or peers it has yet to drop, can fill the listening socket's backlog: a start that
// finds it full waits its turn rather than taking the running window for one that does not answer.
TEST_F(Instance, StartThatFindsTheBacklogFullWaitsItsTurn)
{
    ChildRun first = StartInChild(Start);
    ASSERT_TRUE(AwaitDone());
    std::string socketPath = OnlyFile(runtime + "/vekmora", ".sock");
    struct sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    snprintf(address.sun_path, sizeof address.sun_path, "%s", socketPath.c_str());
    // Stopped, the first takes no connection: silent peers fill its backlog until the kernel refuses one.
    StoppedChild continued{first.pid};
    ASSERT_TRUE(StopChild(first.pid));
    std::vector<int> silent;
    bool full = false;
    while (!full && silent.size() < 1000) {
        int connection = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        ASSERT_GE(connection, 0);
        if (connect(connection, (struct sockaddr *)&address, sizeof address) == 0) {
            silent.push_back(connection);
            continue;
        }
        ASSERT_EQ(errno, EAGAIN) << strerror(errno);
        close(connection);
        full = true;
    }
    ASSERT_TRUE(full) << silent.size() << " connections and the backlog still has room";
    ChildRun secondRun = StartInChild(Start);
    struct pollfd done = {session.done[0], POLLIN, 0};
    EXPECT_EQ(poll(&done, 1, 200), 0) << "the second start gave up while the first could not yet take it";
    // Continued, the first drops the silent peers in their turn and answers the start.
    continued.Continue();
    ASSERT_TRUE(AwaitDone());
    CloseEnd(&session.stop[1]);
    StartRecord second{}, record{};
    ASSERT_TRUE(FinishChild(secondRun, second)) << ErrorsOf(secondRun);
    ASSERT_TRUE(FinishChild(first, record)) << ErrorsOf(first);
    for (int connection : silent)
        close(connection);
    EXPECT_TRUE(second.foundOther);
    EXPECT_FALSE(second.madeWindow);
    EXPECT_STREQ(second.failure, "");
    EXPECT_EQ(record.raisedByOthers, 1);
}

// The first start's window, minimised, with its main thread away from the queue until go is closed.
void MinimisedAndBusy(StartRecord &out)
{
    close(session.stop[1]);
    close(session.go[1]);
    CoreEnableInstanceRendezvous();
    out.madeWindow = CreateMainWindow(TestInstance(), SW_SHOWMINIMIZED) != nullptr;
    int raisesBefore = HeadlessRaiseCount();
    NoteDone();
    char byte;
    if (read(session.go[0], &byte, 1) != 0)
        return;
    ServeUntilStopped();
    out.minimisedAtEnd = HeadlessWindowMinimised();
    out.raisedByOthers = HeadlessRaiseCount() - raisesBefore;
    out.wakes = HeadlessWakeCount();
}

void AskThenRestore(RemoteView &out)
{
    close(session.stop[1]);
    close(session.go[1]);
    CoreEnableInstanceRendezvous();
    HWND other = FindWindowA(CLASS_NAME, TITLE);
    out.found = other != nullptr;
    out.iconicBefore = IsIconic(other);
    NoteDone();
    out.restoreAnswered = ShowWindow(other, SW_RESTORE);
    out.iconicAfter = IsIconic(other);
    out.foregroundAnswered = SetForegroundWindow(other);
}

TEST_F(Instance, IsIconicIsAnsweredWhileTheMainThreadIsBusyAndRestoreWakesIt)
{
    ChildRun first = StartInChild(MinimisedAndBusy);
    ASSERT_TRUE(AwaitDone());
    ChildRun second = StartInChild(AskThenRestore);
    ASSERT_TRUE(AwaitDone()) << "IsIconic was answered without the main thread";
    CloseEnd(&session.go[1]);
    RemoteView view{};
    ASSERT_TRUE(FinishChild(second, view)) << ErrorsOf(second);
    CloseEnd(&session.stop[1]);
    StartRecord record{};
    ASSERT_TRUE(FinishChild(first, record)) << ErrorsOf(first);
    EXPECT_TRUE(view.found);
    EXPECT_TRUE(view.iconicBefore);
    EXPECT_TRUE(view.restoreAnswered);
    EXPECT_FALSE(view.iconicAfter);
    EXPECT_TRUE(view.foregroundAnswered);
    EXPECT_FALSE(record.minimisedAtEnd);
    EXPECT_EQ(record.raisedByOthers, 1);
    EXPECT_EQ(record.wakes, 4) << "woken to look at its events for each IsIconic, then to restore and to raise";
}

}  // namespace
