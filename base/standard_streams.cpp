// The standard streams a program was started without, held by /dev/null opened the other way.
#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include "base/standard_streams.h"

// A launcher may start a program with standard input, output or error closed: the first file opened later
// (the X connection, the single-instance socket, an output's temporary) would take that number, and
// messages would be written into it. Open for reading only, standard output and error refuse writes as
// a closed one does, so a write to them is still seen to fail.
void HoldClosedStandardStreams(void)
{
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; fd++) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        // The lowest free number is fd itself; anything else is not what was meant and is let go.
        int opened = open("/dev/null", fd == STDIN_FILENO ? O_WRONLY : O_RDONLY);
        if (opened >= 0 && opened != fd)
            close(opened);
    }
}
