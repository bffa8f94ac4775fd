// The keys file: any bytes are read or refused, in pieces exactly as in one piece, and a run that ends early
// keeps exactly the changes before its end.
#include <stdlib.h>
#include <string.h>

#include "applib/replay_text.h"

static ReplayReader whole;
static ReplayReader pieces;
static ReplayReader shorter;

static bool ReadAll(ReplayReader &reader, int64_t keepBefore, const uint8_t *data, size_t size, size_t piece,
                    char *error)
{
    StartKeysReader(&reader, keepBefore);
    bool parsed = true;
    for (size_t at = 0; parsed && at < size; at += piece)
        parsed = ReadReplay(&reader, (const char *)data + at, size - at < piece ? size - at : piece, error);
    return parsed && FinishReplay(&reader, error);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    char wholeError[REPLAY_ERROR_SIZE] = "";
    char error[REPLAY_ERROR_SIZE] = "";
    char shorterError[REPLAY_ERROR_SIZE] = "";
    bool wholeParsed = ReadAll(whole, INT64_MAX, data, size, size ? size : 1, wholeError);
    // the first byte chooses the piece size a pipe might deliver, and the second where a shorter run ends
    bool parsed = ReadAll(pieces, INT64_MAX, data, size, size == 0 ? 1 : 1 + data[0] % 97, error);
    int64_t end = size < 2 ? 0 : data[1] * 8;
    bool shorterParsed = ReadAll(shorter, end, data, size, size ? size : 1, shorterError);
    // a message quotes at most 60 bytes, each at most 4 characters escaped
    if (parsed != wholeParsed || strcmp(error, wholeError) != 0 ||
        (!parsed && (error[0] == '\0' || strlen(error) > 400)))
        abort();
    if (shorterParsed != parsed || strcmp(shorterError, error) != 0)
        abort();
    const Replay &a = whole.replay;
    const Replay &b = pieces.replay;
    const Replay &c = shorter.replay;
    if (parsed) {
        if (a.changeCount != b.changeCount || a.checkCount != b.checkCount || c.changeCount > a.changeCount)
            abort();
        for (size_t i = 0; i < a.changeCount; i++) {
            if (a.changes[i].frame != b.changes[i].frame || a.changes[i].keys != b.changes[i].keys ||
                a.changes[i].keys > 31 || a.changes[i].frame > REPLAY_FRAMES_MAX - 1 ||
                (i > 0 && a.changes[i].frame <= a.changes[i - 1].frame))
                abort();
            bool kept = a.changes[i].frame < end;
            if (kept != (i < c.changeCount) || (kept && c.changes[i].frame != a.changes[i].frame))
                abort();
        }
    }
    FreeReplay(&whole.replay);
    FreeReplay(&pieces.replay);
    FreeReplay(&shorter.replay);
    return 0;
}
