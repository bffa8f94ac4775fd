// Parsing of the simulator's keys file, and the keys it holds at each frame.
#include "tools/sim/keys_script.h"

#include <string.h>

#include "tools/sim/whole_number.h"

static bool IsBlank(char c)
{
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

static bool ParseKeys(const std::string &word, uint8_t &keys, std::string &fault)
{
    keys = 0;
    if (word == "-")
        return true;
    for (char c : word) {
        uint8_t bit = KeyBit(c);
        if (bit == 0) {
            fault = "unknown key '" + std::string(1, c) + "' in \"" + word + "\" (use L R U D S, or - for none)";
            return false;
        }
        if (keys & bit) {
            fault = "key '" + std::string(1, c) + "' given twice in \"" + word + "\"";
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
        if (i > start)
            words.push_back(line.substr(start, i - start));
    }
    return words;
}

bool ParseKeysScript(const std::string &text, std::vector<KeyChange> &changes, std::string &error)
{
    changes.clear();
    if (memchr(text.data(), '\0', text.size()) != nullptr) {
        error = "keys file holds a zero byte; it must be text";
        return false;
    }
    size_t lineStart = 0;
    int lineNumber = 0;
    while (lineStart < text.size()) {
        size_t lineEnd = text.find('\n', lineStart);
        if (lineEnd == std::string::npos)
            lineEnd = text.size();
        std::string line = text.substr(lineStart, lineEnd - lineStart);
        lineStart = lineEnd + 1;
        lineNumber++;

        std::vector<std::string> words = SplitWords(line);
        if (words.empty() || words[0][0] == '#')
            continue;
        std::string where = "keys file line " + std::to_string(lineNumber) + ": ";
        if (words.size() != 2) {
            error = where + "expected \"FRAME KEYS\", got \"" + line + "\"";
            return false;
        }
        KeyChange change;
        uint64_t frame;
        if (!ParseWholeNumber(words[0], INT32_MAX, frame)) {
            error = where + "frame \"" + words[0] + "\" is not a whole number from 0 to 2147483647";
            return false;
        }
        change.frame = (int64_t)frame;
        std::string fault;
        if (!ParseKeys(words[1], change.keys, fault)) {
            error = where + fault;
            return false;
        }
        if (!changes.empty() && change.frame <= changes.back().frame) {
            error = where + "frame " + words[0] + " does not come after frame " +
                    std::to_string(changes.back().frame);
            return false;
        }
        changes.push_back(change);
    }
    return true;
}

uint8_t KeysAtFrame(const std::vector<KeyChange> &changes, int64_t frame, KeysPlayback &playback)
{
    while (playback.next < changes.size() && changes[playback.next].frame <= frame) {
        playback.held = changes[playback.next].keys;
        playback.next++;
    }
    return playback.held;
}
