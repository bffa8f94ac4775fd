// The replay reader: any bytes are read or refused, in pieces exactly as in one piece, and what it keeps
// is in frame order within the format's limits.
#include <stdlib.h>
#include <string.h>

#include "applib/replay_text.h"

static ReplayReader whole;
static ReplayReader pieces;

static bool ReadAll(ReplayReader &reader, const uint8_t *data, size_t size, size_t piece, char *error)
{
    memset(&reader, 0, sizeof reader);
    bool parsed = true;
    for (size_t at = 0; parsed && at < size; at += piece)
        parsed = ReadReplay(&reader, (const char *)data + at, size - at < piece ? size - at : piece, error);
    return parsed && FinishReplay(&reader, error);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    char wholeError[REPLAY_ERROR_SIZE] = "";
    char error[REPLAY_ERROR_SIZE] = "";
    bool wholeParsed = ReadAll(whole, data, size, size ? size : 1, wholeError);
    // the first byte chooses the piece size a pipe might deliver
    bool parsed = ReadAll(pieces, data, size, size == 0 ? 1 : 1 + data[0] % 97, error);
    // a message quotes at most 60 bytes, each at most 4 characters escaped
    if (parsed != wholeParsed || strcmp(error, wholeError) != 0 || (!parsed && (error[0] == '\0' || strlen(error) > 400)))
        abort();
    const Replay &a = whole.replay;
    const Replay &b = pieces.replay;
    if (parsed) {
        if (a.rules != b.rules || a.rules == 0 || a.seed != b.seed || a.ended != b.ended || a.frames != b.frames || a.endHash != b.endHash ||
            a.changeCount != b.changeCount || a.checkCount != b.checkCount || a.frames < 0)
            abort();
        for (size_t i = 0; i < a.changeCount; i++) {
            if (a.changes[i].frame != b.changes[i].frame || a.changes[i].keys != b.changes[i].keys ||
                a.changes[i].keys > 31 || a.changes[i].frame >= a.frames ||
                (i > 0 && a.changes[i].frame <= a.changes[i - 1].frame))
                abort();
        }
        for (size_t i = 0; i < a.checkCount; i++) {
            if (a.checks[i].frame != b.checks[i].frame || a.checks[i].hash != b.checks[i].hash ||
                (a.checks[i].frame + 1) % REPLAY_CHECK_PERIOD != 0 || a.checks[i].frame >= a.frames ||
                (i > 0 && a.checks[i].frame <= a.checks[i - 1].frame))
                abort();
        }
    }
    FreeReplay(&whole.replay);
    FreeReplay(&pieces.replay);
    return 0;
}
