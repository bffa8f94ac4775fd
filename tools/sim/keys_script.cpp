// Parsing of the simulator's keys file, and the keys it holds at each frame.
#include "tools/sim/keys_script.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>

#include "base/quote.h"
#include "base/whole_number.h"

// Turns lines of text into key changes in rising frame order, then plays them back frame by frame.
// Text may arrive in pieces of any size: ReadKeys gathers them in reader.line and parses at each
// newline, and FinishKeys must follow the last piece to parse a line that has none. Both the file
// and the in-memory entry points run through this pair, and the first fault ends the reading with
// a message.
static bool IsBlank(char c)
{
    // Counting '\r' as blank lets files with CRLF line ends parse like those with LF.
    return c == ' ' || c == '\t' || c == '\r';
}

static uint8_t KeyBit(char letter)
{
    switch (letter) {
    case 'L': return SIM_KEY_LEFT;
    case 'R': return SIM_KEY_RIGHT;
    case 'U': return SIM_KEY_UP;
    case 'D': return SIM_KEY_DOWN;
    case 'S': return SIM_KEY_SPACE;
    default: return 0;
    }
}

// A key letter as typed, quoted like text when it is not a printable character.
static std::string KeyLetter(char c)
{
    // Bytes from 0x80 up fail this test whether char is signed or not, so they are quoted.
    if (c > 0x20 && c < 0x7F)
        return std::string("'") + c + "'";
    return Quote(std::string(1, c));
}

static bool ParseKeys(const std::string &word, uint8_t &keys, std::string &fault)
{
    keys = 0;
    if (word == "-")
        return true;
    for (char c : word) {
        uint8_t bit = KeyBit(c);
        if (bit == 0) {
            fault = "unknown key " + KeyLetter(c) + " in " + Quote(word) + " (use L R U D S, or - for none)";
            return false;
        }
        // The bits gathered so far show a repeat: in "LRL" the second L finds its bit already set.
        if (keys & bit) {
            fault = "key " + KeyLetter(c) + " given twice in " + Quote(word);
            return false;
        }
        keys |= bit;
    }
    return true;
}

static std::vector<std::string> SplitWords(const std::string &line)
{
    std::vector<std::string> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && IsBlank(line[i]))
            i++;
        size_t start = i;
        while (i < line.size() && !IsBlank(line[i]))
            i++;
        // Trailing blanks leave start at the end of the line, so no empty word is stored;
        // ParseLine relies on that when it reads words[0][0].
        if (i > start)
            words.push_back(line.substr(start, i - start));
    }
    return words;
}

// One whole line, without its newline; lineNumber already counts it.
static bool ParseLine(KeysReader &reader, const std::string &line, std::string &error)
{
    std::string where = "keys file line " + std::to_string(reader.lineNumber) + ": ";
    if (memchr(line.data(), '\0', line.size()) != nullptr) {
        error = where + "holds a zero byte; the keys file must be text";
        return false;
    }
    std::vector<std::string> words = SplitWords(line);
    // A '#' makes a comment only at the start of the first word: "10 L # fire" has four words and
    // is refused below.
    if (words.empty() || words[0][0] == '#')
        return true;
    if (words.size() != 2) {
        error = where + "expected \"FRAME KEYS\", got " + Quote(line);
        return false;
    }
    uint64_t frame;
    if (!ParseWholeNumber(words[0], INT32_MAX, frame)) {
        error = where + "frame " + Quote(words[0]) + " is not a whole number from 0 to 2147483647";
        return false;
    }
    KeyChange change = {(int64_t)frame, 0};
    std::string fault;
    if (!ParseKeys(words[1], change.keys, fault)) {
        error = where + fault;
        return false;
    }
    // lastFrame starts at -1, so frame 0 is accepted first. An equal frame is refused too, which
    // leaves at most one change per frame.
    if (change.frame <= reader.lastFrame) {
        error = where + "frame " + words[0] + " does not come after frame " + std::to_string(reader.lastFrame);
        return false;
    }
    // Moved on even when the change is not kept, so the order is still checked from keepBefore on.
    reader.lastFrame = change.frame;
    if (change.frame < reader.keepBefore)
        reader.changes.push_back(change);
    return true;
}

static std::string TooLong(const KeysReader &reader)
{
    // The line being gathered is not counted yet, hence the + 1.
    return "keys file line " + std::to_string(reader.lineNumber + 1) + " is too long (more than " +
           std::to_string(KEYS_LINE_MAX) + " bytes), starting " + Quote(reader.line);
}

bool ReadKeys(KeysReader &reader, const char *bytes, size_t size, std::string &error)
{
    size_t at = 0;
    while (at < size) {
        const char *newline = (const char *)memchr(bytes + at, '\n', size - at);
        size_t end = newline == nullptr ? size : (size_t)(newline - bytes);
        // reader.line never grows past KEYS_LINE_MAX, so this cannot wrap below zero. With 4000
        // bytes held, room is 96: a further 96 bytes fit, while 97 are an error.
        size_t room = KEYS_LINE_MAX - reader.line.size();
        reader.line.append(bytes + at, end - at < room ? end - at : room);
        if (end - at > room) {
            error = TooLong(reader);
            return false;
        }
        // The unfinished line stays in reader.line for the next piece to continue.
        if (newline == nullptr)
            return true;
        reader.lineNumber++;
        if (!ParseLine(reader, reader.line, error))
            return false;
        reader.line.clear();
        at = end + 1;
    }
    return true;
}

bool FinishKeys(KeysReader &reader, std::string &error)
{
    // Text that ended in a newline has left nothing to parse.
    if (reader.line.empty())
        return true;
    reader.lineNumber++;
    bool parsed = ParseLine(reader, reader.line, error);
    reader.line.clear();
    return parsed;
}

bool ReadKeysFile(const std::string &path, int64_t keepBefore, std::vector<KeyChange> &changes, std::string &error)
{
    FILE *file = fopen(path.c_str(), "rb");
    if (file == nullptr) {
        error = "cannot read keys file " + Printable(path) + ": " + strerror(errno);
        return false;
    }
    KeysReader reader;
    reader.keepBefore = keepBefore;
    char buffer[4096];
    size_t got;
    bool parsed = true;
    while (parsed && (got = fread(buffer, 1, sizeof buffer, file)) > 0)
        parsed = ReadKeys(reader, buffer, got, error);
    // Saved before fclose, which may change errno.
    int reason = errno;
    bool failed = ferror(file) != 0;
    fclose(file);
    // A read error is reported before FinishKeys runs, so a line cut short by it is not parsed as
    // the last one. A fault already found in the text takes precedence.
    if (parsed && failed) {
        error = "cannot read keys file " + Printable(path) + ": " + strerror(reason);
        return false;
    }
    if (!parsed || !FinishKeys(reader, error)) {
        error = Printable(path) + ": " + error;
        return false;
    }
    // Reached only on success; after a failure the caller's list is as it was.
    changes = std::move(reader.changes);
    return true;
}

bool ParseKeysScript(const std::string &text, std::vector<KeyChange> &changes, std::string &error)
{
    KeysReader reader;
    // Unlike ReadKeysFile, a failure here leaves the caller's list empty.
    changes.clear();
    if (!ReadKeys(reader, text.data(), text.size(), error) || !FinishKeys(reader, error))
        return false;
    changes = std::move(reader.changes);
    return true;
}

uint8_t KeysAtFrame(const std::vector<KeyChange> &changes, int64_t frame, KeysPlayback &playback)
{
    // With changes at frames 0 (L) and 10 (R), frames 0 to 9 return L and frame 10 on returns R.
    // The loop also catches up over skipped frames, but playback never moves back.
    while (playback.next < changes.size() && changes[playback.next].frame <= frame) {
        playback.held = changes[playback.next].keys;
        playback.next++;
    }
    return playback.held;
}
