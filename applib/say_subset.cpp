// Problems on standard error and the help on standard output, where our Win32 subset runs: the Linux
// program's terminal, the browser's console.
#include <errno.h>
#include <stdio.h>
#include <string.h>

#include "applib/say.h"
#include "base/quote.h"

void SayProblem(const char *text)
{
    // A name from outside (a file, a folder) may hold an escape sequence: the terminal gets none.
    fprintf(stderr, "vekmora: %s\n", Printable(text).c_str());
    fflush(stderr);
}

void SayNotice(HWND window, const char *text)
{
    // A line on a terminal stops nothing.
    (void)window;
    SayProblem(text);
}

void SayProblems(const char *subject, const char *lines)
{
    for (const char *line = lines; *line != '\0';) {
        const char *end = strchr(line, '\n');
        size_t length = end ? (size_t)(end - line) : strlen(line);
        fprintf(stderr, "vekmora: %s %s\n", Printable(subject).c_str(), Printable(std::string(line, length)).c_str());
        line += length + (end ? 1 : 0);
    }
    fflush(stderr);
}

bool SayHelp(const char *text)
{
    // a usage that did not reach its reader is not a success
    if (puts(text) >= 0 && fflush(stdout) == 0)
        return true;
    char problem[128];
    snprintf(problem, sizeof problem, "cannot write the usage: %s", strerror(errno));
    SayProblem(problem);
    return false;
}
