// Runs a scenario of whole-program state in a child process and hands its observations back by pipe;
// starts WinMain with arguments as our entries hand them over.
#ifndef VEKMORA_TESTS_TEST_WINMAIN_CHILD_H
#define VEKMORA_TESTS_TEST_WINMAIN_CHILD_H

#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include <initializer_list>
#include <type_traits>

#include "platform/win32.h"

// The program's module as the Linux main passes it; nothing reads through it.
inline HINSTANCE TestInstance(void)
{
    static struct HINSTANCE__ module;
    return &module;
}

// Calls WinMain as our entries do, the arguments after the program's name (up to a null, at most 14) in
// __argc and __argv; the options point into them while the program runs.
inline int StartWinMain(const char *const *arguments, int count)
{
    static char name[] = "vekmora";
    static char noCommandLine[] = "";
    static char *argv[16];
    int argc = 0;
    argv[argc++] = name;
    for (int i = 0; i < count && arguments[i] && argc < 15; i++)
        argv[argc++] = strdup(arguments[i]);
    argv[argc] = nullptr;
    __argc = argc;
    __argv = argv;
    return WinMain(TestInstance(), nullptr, noCommandLine, SW_SHOWDEFAULT);
}

inline int StartWinMain(std::initializer_list<const char *> arguments)
{
    return StartWinMain(arguments.begin(), (int)arguments.size());
}

// A scenario started in its own process; FinishChild collects its record.
struct ChildRun {
    pid_t pid;
    int fromChild;
};

// Window, queue, game and library state are static: each scenario gets a fresh process. The child
// writes its Result record whole; a child that crashes, hangs or writes less fails FinishChild. The alarm
// only ends a hung child: it runs on while the child is stopped or serves later starts, so it stays
// well above what the parent waits for any one start (20 s).
template <typename Result>
ChildRun StartInChild(void (*scenario)(Result &))
{
    static_assert(std::is_trivially_copyable_v<Result>);
    int fds[2];
    if (pipe(fds) != 0)
        return ChildRun{-1, -1};
    pid_t child = fork();
    if (child < 0) {
        close(fds[0]);
        close(fds[1]);
        return ChildRun{-1, -1};
    }
    if (child == 0) {
        close(fds[0]);
        alarm(60);
        static Result observed;
        scenario(observed);
        const char *from = (const char *)&observed;
        size_t left = sizeof observed;
        while (left > 0) {
            ssize_t written = write(fds[1], from, left);
            if (written <= 0)
                _exit(3);
            from += written;
            left -= (size_t)written;
        }
        _exit(0);
    }
    close(fds[1]);
    return ChildRun{child, fds[0]};
}

// Waits for a child of StartInChild: true when it ended normally and handed over its whole record.
template <typename Result>
bool FinishChild(ChildRun run, Result &result)
{
    if (run.pid < 0)
        return false;
    char *to = (char *)&result;
    size_t got = 0;
    while (got < sizeof result) {
        ssize_t n = read(run.fromChild, to + got, sizeof result - got);
        if (n <= 0)
            break;
        got += (size_t)n;
    }
    close(run.fromChild);
    int status = 0;
    waitpid(run.pid, &status, 0);
    return got == sizeof result && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A scenario run to its end in a child process.
template <typename Result>
bool RunInChild(void (*scenario)(Result &), Result &result)
{
    return FinishChild(StartInChild(scenario), result);
}

#endif
