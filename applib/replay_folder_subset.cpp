// The replay folder where our subset runs: Linux's main makes the run's file before WinMain and tidies the
// folder after it (platform/core/replay_folder.cpp); the browser's page records into its own file.
#include "applib/replay_folder.h"

void RecordIntoReplayFolder(HWND window)
{
    (void)window;
}

void TidyReplayFolder(void)
{
}
