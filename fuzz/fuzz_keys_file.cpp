// The keys file: any bytes are parsed or refused, and in pieces exactly as in one piece.
#include <stdlib.h>

#include <string>
#include <vector>

#include "tools/sim/keys_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::string text((const char *)data, size);
    std::vector<KeyChange> whole;
    std::string wholeError;
    bool wholeParsed = ParseKeysScript(text, whole, wholeError);
    // a message quotes at most 60 bytes, each at most 4 characters escaped
    if (!wholeParsed && (wholeError.empty() || wholeError.size() > 4 * 60 + 200))
        abort();

    // the first byte chooses the piece size a pipe might deliver
    size_t piece = size == 0 ? 1 : 1 + data[0] % 97;
    KeysReader reader;
    std::string error;
    bool parsed = true;
    for (size_t at = 0; parsed && at < size; at += piece)
        parsed = ReadKeys(reader, (const char *)data + at, size - at < piece ? size - at : piece, error);
    parsed = parsed && FinishKeys(reader, error);

    if (parsed != wholeParsed || error != wholeError)
        abort();
    if (!parsed)
        return 0;
    if (reader.changes.size() != whole.size())
        abort();
    for (size_t i = 0; i < whole.size(); i++) {
        if (reader.changes[i].frame != whole[i].frame || reader.changes[i].keys != whole[i].keys ||
            (i > 0 && whole[i].frame <= whole[i - 1].frame) || whole[i].frame > INT32_MAX || whole[i].keys > 31)
            abort();
    }
    return 0;
}
