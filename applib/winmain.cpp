// Program entry and the main loop: messages, then one paced game frame while the application is active.
#include "applib/pacer.h"
#include "applib/renderer.h"
#include "applib/window.h"
#include "game/game.h"

// Told in a message box when the back buffer or the text strip cannot be created.
static const char NO_MEMORY_TEXT[] = "out of memory: the 640x480 back buffer and the text strip cannot be created";
static const char NO_MEMORY_CAPTION[] = "Vekmora";
// The exit code of a start the system could not give the memory to.
static const int EXIT_NO_MEMORY = 1;

// Runs until WM_QUIT; returns its code.
static int RunMainLoop(void)
{
    MSG message;
    for (;;) {
// take every waiting message; the paint among them shows the previous frame
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT)
                return (int)message.wParam;
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }

        if (active == 1) {
// clear the frame and ask for it to be painted at the next pass
            FillSurface(backBuffer, WHITE);
            InvalidateRect(mainWindow, nullptr, FALSE);
// run the game
            RunGameFrame();
// hold the frame rate
            PacerWait();
        } else {
// paused: sleep until the system has something to say
            WaitMessage();
        }
    }
}

// Said when the command line is not understood, as the Linux program says it on standard error.
static const char SCALE_USAGE_TEXT[] = "usage: vekmora [--scale N]   (N from 1 to 8)";

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previousInstance, LPSTR commandLine, int showCommand)
{
    (void)previousInstance;
    int exitCode = 0;

    requestedFactor = ReadScaleOption(commandLine);
    if (requestedFactor < 0) {
        MessageBoxA(nullptr, SCALE_USAGE_TEXT, "Vekmora", MB_ICONERROR);
        return 2;
    }
    PacerInit();
    if (!ActivateExistingInstance()) {
        HWND window = CreateMainWindow(instance, showCommand);
        if (window && InitRenderer(window)) {
            exitCode = RunMainLoop();
        } else if (window) {
            // Every frame draws on both surfaces: without them there is no game to run.
            MessageBoxA(window, NO_MEMORY_TEXT, NO_MEMORY_CAPTION, MB_ICONERROR);
            exitCode = EXIT_NO_MEMORY;
        }
    }

    // Releasing a surface that was never created does nothing.
    ReleaseSurface(backBuffer);
    ReleaseSurface(textStrip);
    return exitCode;
}
