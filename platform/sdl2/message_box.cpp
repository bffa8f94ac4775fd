// The SDL2 backend's message box.
#include <SDL.h>

#include "platform/backend.h"
#include "platform/core/no_memory.h"

// SDL's box, like its video, ends the process when an allocation fails as it opens (it recurses on its own
// error): it is shown only with this much room to spare.
enum { MESSAGE_BOX_ROOM = 8 * 1024 * 1024 };

void BackendMessageBox(const char *textUtf8, const char *captionUtf8, bool isError)
{
    Uint32 flags = isError ? SDL_MESSAGEBOX_ERROR : SDL_MESSAGEBOX_INFORMATION;
    // Without a display, or without the room, this fails at once; the text is on standard error already.
    if (CoreRoomToSpare(MESSAGE_BOX_ROOM))
        SDL_ShowSimpleMessageBox(flags, captionUtf8, textUtf8, nullptr);
}
