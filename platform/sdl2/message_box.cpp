// The SDL2 backend's message box, shown on X11 from a process SDL forks, which ends with the game.
#include <SDL.h>
#include <pthread.h>
#include <signal.h>
#include <sys/prctl.h>

#include "platform/backend.h"
#include "platform/core/no_memory.h"

// SDL's box, like its video, ends the process when an allocation fails as it opens (it recurses on its own
// error): it is shown only with this much room to spare.
enum { MESSAGE_BOX_ROOM = 8 * 1024 * 1024 };

// A box is up; a process forked meanwhile shows it.
static volatile bool showing;

// A killed game would leave its box behind, shown by a program that is gone.
static void InForkedChild(void)
{
    if (showing)
        prctl(PR_SET_PDEATHSIG, SIGKILL);
}

void BackendMessageBox(const char *textUtf8, const char *captionUtf8, bool isError)
{
    static bool watching = false;
    if (!watching)
        watching = pthread_atfork(nullptr, nullptr, InForkedChild) == 0;
    Uint32 flags = isError ? SDL_MESSAGEBOX_ERROR : SDL_MESSAGEBOX_INFORMATION;
    // Without a display, or without the room, this fails at once; the text is on standard error already.
    showing = true;
    if (CoreRoomToSpare(MESSAGE_BOX_ROOM))
        SDL_ShowSimpleMessageBox(flags, captionUtf8, textUtf8, nullptr);
    showing = false;
}
