// Program entry and the main loop: messages, then one paced game frame while the application is active.
#include "applib/command_line.h"
#include "applib/controls_file.h"
#include "applib/frame_step.h"
#include "applib/input.h"
#include "applib/pacer.h"
#include "applib/renderer.h"
#include "applib/replay_folder.h"
#include "applib/replay_record.h"
#include "applib/replay_watch.h"
#include "applib/watch_controls.h"
#include "applib/window.h"
#include "base/program_options.h"
#include "game/game.h"

// Told in a message box when the back buffer or the text strip cannot be created.
static const char NO_MEMORY_TEXT[] = "out of memory: the 640x480 back buffer and the text strip cannot be created";
static const char NO_MEMORY_CAPTION[] = "Vekmora";
// The exit code of a start the system could not give the memory to.
static const int EXIT_NO_MEMORY = 1;

// The frame just drawn reaches the screen now rather than at the next pass: its paint, then a look at the
// queue that takes nothing, which is when Wine sends a window's painted pixels on to the X server.
static void ShowFrameNow(void)
{
    UpdateWindow(mainWindow);
    MSG message;
    PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE);
}

// Runs until WM_QUIT; returns its code.
static int RunMainLoop(void)
{
    MSG message;
    for (;;) {
// take every waiting message; the paint among them shows the previous frame, unless it is shown already
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT)
                return (int)message.wParam;
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }

        if (active == 1 && Watching()) {
// a replay watched: the frames its controls ask for in this pass, and the new picture painted at the next
            bool shown = RunWatchPass();
            if (shown)
                InvalidateRect(mainWindow, nullptr, FALSE);
            if (shown && programOptions.lowLatency)
                ShowFrameNow();
// hold the speed's rate; paused or at the replay's end, sleep until the system has something to say
            WatchWait(shown);
        } else if (active == 1) {
// the keys the frame reads, the keyboard's and the pads'; recorded
            uint8_t keys = ReadInputKeys();
            RecordBeforeFrame(keys);
// run the frame on a white back buffer, and ask for it to be painted at the next pass
            RunFrame(keys);
            InvalidateRect(mainWindow, nullptr, FALSE);
// --low-latency: show it now instead, so the pacer's wait comes between showing it and the next keys
            if (programOptions.lowLatency)
                ShowFrameNow();
// what the frame left, recorded
            RecordAfterFrame();
// hold the frame rate
            PacerWait();
        } else {
// paused: what is recorded goes out, then sleep until the system has something to say
            RecordPause();
            WaitMessage();
        }
    }
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previousInstance, LPSTR commandLine, int showCommand)
{
    (void)previousInstance;
    // The options come from argv, split as the system splits a command line, not from this unsplit copy.
    (void)commandLine;
    int exitCode = 0;
    if (!ReadCommandLine(&exitCode))
        return exitCode;
    if (programOptions.checkControls)
        return CheckControlsFile();
    const char *watched = programOptions.replayPath;
    // A replay that cannot be read is said before any window opens.
    if (watched && !StartWatching(watched))
        return 2;

    PacerInit();
    PacerSetLowPower(programOptions.lowPower);
    // Watching is not a run: it neither brings a running game forward nor stands in its way.
    if (watched || !ActivateExistingInstance()) {
        // A replay watched holds its own keys.
        if (!watched)
            ReadControlsFile();
        HWND window = CreateMainWindow(instance, showCommand);
        if (window && InitRenderer(window)) {
            // Every run is recorded, unless told otherwise; a replay watched is not a run.
            if (programOptions.recordPath)
                StartRecording(programOptions.recordPath);
            else if (!watched && !programOptions.noRecord)
                RecordIntoReplayFolder(window);
            BeginWatch();
            exitCode = RunMainLoop();
            FinishRecording();
            TidyReplayFolder();
        } else if (window) {
            // Every frame draws on both surfaces: without them there is no game to run.
            MessageBoxA(window, NO_MEMORY_TEXT, NO_MEMORY_CAPTION, MB_ICONERROR);
            exitCode = EXIT_NO_MEMORY;
        }
    }

    FinishWatching();
    // Releasing a surface that was never created does nothing.
    ReleaseSurface(backBuffer);
    ReleaseSurface(textStrip);
    return exitCode;
}
