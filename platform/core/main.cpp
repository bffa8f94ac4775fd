// Program entry on systems that are not Windows: hands its arguments to WinMain as Windows start-up code
// does, with the replay folder's file added, and turns a failure of the platform itself into exit status 1.
#include <signal.h>
#include <stdlib.h>

#include "base/program_options.h"
#include "base/standard_streams.h"
#include "platform/core/end_signals.h"
#include "platform/core/failure.h"
#include "platform/core/instance.h"
#include "platform/core/notice.h"
#include "platform/core/replay_file.h"
#include "platform/win32.h"

// Stands for the program's module; nothing reads through it.
static struct HINSTANCE__ programModule;

static char recordOption[] = "--record";
static char noCommandLine[] = "";

int main(int argc, char **argv)
{
    HoldClosedStandardStreams();
    // A write to a pipe or socket whose reader has gone (standard error among them) fails instead of
    // ending the game.
    signal(SIGPIPE, SIG_IGN);
    // A replay past the file size limit fails its write, said once, and the game plays on.
    signal(SIGXFSZ, SIG_IGN);
    // WinMain reads the same arguments the same way and answers --help and a bad option itself; here they
    // only say whether this is a run to record.
    ProgramOptions options;
    char message[OPTION_MESSAGE_SIZE];
    bool run = ReadProgramOptions(argc, argv, getenv, OPTION_LINUX, &options, message, sizeof message) == OPTIONS_RUN;

    // Recorded unless told otherwise, into the replay folder when no file is named; a replay watched is not
    // a run. The file is made now and handed to the recorder as it creates it; one --record names that
    // cannot be made is said, and the run goes on unrecorded.
    const char *recordPath = nullptr;
    if (run && !options.replayPath && !options.noRecord)
        recordPath = CoreMakeReplayFile(options.recordPath);
    bool inFolder = recordPath && !options.recordPath;
    // The arguments (but a --record whose file cannot be made), then "--record FILE" for the folder's file,
    // then the null that ends argv.
    char **arguments = (char **)calloc((size_t)argc + 3, sizeof *arguments);
    if (!arguments) {
        CoreNotice("out of memory for the arguments");
        return 1;
    }
    int count = 0;
    for (int i = 0; i < argc; i++) {
        if (options.recordPath && !recordPath && i + 1 < argc && argv[i + 1] == options.recordPath) {
            i++;
            continue;
        }
        arguments[count++] = argv[i];
    }
    if (inFolder) {
        arguments[count++] = recordOption;
        arguments[count++] = (char *)recordPath;
    }
    __argc = count;
    __argv = arguments;

    // A started program is the one a second start must find; a replay watched stands in nobody's way.
    if (run && !options.replayPath)
        CoreEnableInstanceRendezvous();
    CoreCatchEndingSignals();
    int exitCode = WinMain(&programModule, nullptr, noCommandLine, SW_SHOWDEFAULT);
    CoreEndReplayFile();
    free(arguments);
    const char *failure = CorePlatformFailure();
    if (failure) {
        CoreNotice("%s", failure);
        return 1;
    }
    CoreEndAsSignalled();
    return exitCode;
}
