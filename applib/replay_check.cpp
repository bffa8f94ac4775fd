// A replay's text read whole by the one replay reader, and let go again: only the verdict is kept.
#include "applib/replay_check.h"

#include <stdio.h>
#include <stdlib.h>

#include "applib/replay_text.h"

bool CheckReplayText(const char *bytes, size_t size, char *error)
{
    ReplayReader *reader = (ReplayReader *)calloc(1, sizeof(ReplayReader));
    if (reader == nullptr) {
        snprintf(error, REPLAY_ERROR_SIZE, "out of memory for the replay");
        return false;
    }
    bool parsed = ReadReplay(reader, bytes, size, error) && FinishReplay(reader, error);
    FreeReplay(&reader->replay);
    free(reader);
    return parsed;
}
