// Writing and reading the replay file's lines; the keys lines are the keys file's.
#include "applib/replay_text.h"

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "applib/game_keys.h"

// Makes the text lines of a replay and parses such text back into arrays of key changes and
// checks. ReadReplayFile feeds the file in pieces to ReadReplay, which gathers each line in the
// reader and hands it to ParseLine; the reader's stage decides what that line may be, and
// FinishReplay settles what the end of the file means. Parsed lines are appended to the reader's
// Replay, whose arrays pass to the caller on success. The playback functions at the end walk those
// arrays with cursors that only move forward, so frames must be asked for in increasing order.
static const char HEADER[] = "vekmora replay 1";

// The stage only moves forward. STAGE_HEADER must stay 0, because a zeroed reader starts there.
enum {
    STAGE_HEADER,
    STAGE_SEED,
    STAGE_BODY,
    STAGE_ENDED,
};

// A line holds at most this many words worth reading; more is a fault.
enum { WORDS_MAX = 4 };

// Two lines in one buffer: at most 17 bytes of header and 16 of seed, newlines included, so 33 and
// the terminating zero fit in 64.
int ReplayHeaderLines(uint32_t seed, char *text)
{
    return snprintf(text, REPLAY_WRITTEN_LINE_SIZE, "%s\nseed %lu\n", HEADER, (unsigned long)seed);
}

int ReplayKeysLine(int32_t frame, uint8_t keys, char *text)
{
    char letters[8];
    GameKeysText(keys, letters);
    return snprintf(text, REPLAY_WRITTEN_LINE_SIZE, "%ld %s\n", (long)frame, letters);
}

// The hash is padded with zeros because the reader insists on 16 digits: hash 0xab after frame 59
// gives "check 59 00000000000000ab".
int ReplayCheckLine(int32_t frame, uint64_t hash, char *text)
{
    return snprintf(text, REPLAY_WRITTEN_LINE_SIZE, "check %ld %016llx\n", (long)frame, (unsigned long long)hash);
}

int ReplayEndLine(int32_t frames, uint64_t hash, char *text)
{
    return snprintf(text, REPLAY_WRITTEN_LINE_SIZE, "end %ld %016llx\n", (long)frames, (unsigned long long)hash);
}

// Outside text in a message: quoted, at most 60 bytes (a cut marked by "..." after the quote), anything
// but printable ASCII as \xHH, as the simulator quotes.
static void Quote(const char *text, size_t length, char *out, size_t outSize)
{
    size_t used = (size_t)snprintf(out, outSize, "\"");
    size_t i = 0;
    // One byte takes up to four characters, so stopping here leaves at least two for the closing
    // quote and the zero. The callers' 256 bytes hold the worst case: 60 escaped bytes are 240
    // characters, and quotes, dots and zero add 6.
    for (; i < length && i < 60 && used + 5 < outSize; i++) {
        unsigned char byte = (unsigned char)text[i];
        int written = byte < 0x20 || byte >= 0x7F || byte == '"' || byte == '\\'
                          ? snprintf(out + used, outSize - used, "\\x%02X", byte)
                          : snprintf(out + used, outSize - used, "%c", byte);
        used += (size_t)written;
    }
    snprintf(out + used, outSize - used, "\"%s", i < length ? "..." : "");
}

// Returns false so that a parser can fail with a single return statement. Text from the file goes
// in as detail, never as format, so a percent sign in it is printed and not interpreted.
static bool Fault(const ReplayReader *reader, char *error, const char *format, const char *detail)
{
    char what[480];
    snprintf(what, sizeof what, format, detail);
    snprintf(error, REPLAY_ERROR_SIZE, "replay line %llu: %s", (unsigned long long)reader->lineNumber, what);
    return false;
}

// Points into the line being parsed and has no terminating zero, so length must be respected; it
// is valid only until the reader gathers the next line.
struct Word {
    const char *text;
    size_t length;
};

// The carriage return counts as blank, so lines ending in CR LF parse like those ending in LF.
static bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r';
}

// The line's words, at most WORDS_MAX + 1 of them (one more tells that there are too many).
static int SplitWords(const char *line, size_t length, Word *words)
{
    int count = 0;
    size_t i = 0;
    // The count can reach WORDS_MAX + 1, which is the size of ParseLine's array: a line of seven
    // words yields 5, which no line form accepts.
    while (i < length && count <= WORDS_MAX) {
        while (i < length && IsBlank(line[i]))
            i++;
        size_t start = i;
        while (i < length && !IsBlank(line[i]))
            i++;
        // Blanks at the end of the line leave an empty span here, which is not a word.
        if (i > start)
            words[count++] = {line + start, i - start};
    }
    return count;
}

static bool WordIs(const Word &word, const char *text)
{
    return word.length == strlen(text) && memcmp(word.text, text, word.length) == 0;
}

// Decimal digits only, leading zeros allowed, at most max.
static bool WholeNumber(const Word &word, uint64_t max, uint64_t *value)
{
    uint64_t number = 0;
    for (size_t i = 0; i < word.length; i++) {
        char c = word.text[i];
        if (c < '0' || c > '9')
            return false;
        number = number * 10 + (uint64_t)(c - '0');
        // Checked after each digit, so number never exceeds max before the next multiplication;
        // with limits of 32 bits the 64-bit product cannot overflow. For max 2147483647,
        // "2147483648" fails on its last digit.
        if (number > max)
            return false;
    }
    *value = number;
    return word.length > 0;
}

// Exactly 16 hexadecimal digits, of either case.
static bool Hash(const Word &word, uint64_t *value)
{
    if (word.length != 16)
        return false;
    uint64_t hash = 0;
    for (size_t i = 0; i < 16; i++) {
        char c = word.text[i];
        int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        if (digit < 0)
            return false;
        // Each digit pushes the earlier ones up four bits, so the first of the 16 ends as the
        // highest and the value exactly fills 64 bits.
        hash = hash << 4 | (uint64_t)digit;
    }
    *value = hash;
    return true;
}

// A letter's place in GAME_KEY_LETTERS is its bit number, so the third letter sets 1 << 2, or 4. A
// lone "-" means that no key is held.
static bool Keys(const Word &word, uint8_t *keys)
{
    *keys = 0;
    if (WordIs(word, "-"))
        return true;
    for (size_t i = 0; i < word.length; i++) {
        const char *letter = strchr(GAME_KEY_LETTERS, word.text[i]);
        // strchr also finds the terminating zero of the list, so a zero byte has to be refused
        // separately.
        if (word.text[i] == '\0' || letter == nullptr)
            return false;
        uint8_t bit = (uint8_t)(1 << (letter - GAME_KEY_LETTERS));
        if (*keys & bit)
            return false;
        *keys |= bit;
    }
    return word.length > 0;
}

// Grows an array of records by doubling; false when memory runs out.
static bool Grow(void **items, size_t *capacity, size_t count, size_t itemSize)
{
    // Called before each append with the current count, so there is room for one more record;
    // capacities run 64, 128, 256 and so on.
    if (count < *capacity)
        return true;
    size_t larger = *capacity ? *capacity * 2 : 64;
    void *grown = realloc(*items, larger * itemSize);
    // A failed realloc leaves the old block in place, and *items still owns it, so FreeReplay can
    // release it later.
    if (grown == nullptr)
        return false;
    *items = grown;
    *capacity = larger;
    return true;
}

static bool ParseFrame(const ReplayReader *reader, const Word &word, int64_t *frame, char *error)
{
    uint64_t value;
    char quoted[256];
    // The limit is one below REPLAY_FRAMES_MAX so that frame + 1, which the reaches and the frame
    // count use, still fits in 32 signed bits.
    if (!WholeNumber(word, REPLAY_FRAMES_MAX - 1, &value)) {
        Quote(word.text, word.length, quoted, sizeof quoted);
        return Fault(reader, error, "frame %s is not a whole number from 0 to 2147483646", quoted);
    }
    *frame = (int64_t)value;
    return true;
}

static bool ParseHash(const ReplayReader *reader, const Word &word, uint64_t *hash, char *error)
{
    char quoted[256];
    Quote(word.text, word.length, quoted, sizeof quoted);
    return Hash(word, hash) || Fault(reader, error, "hash %s is not 16 hexadecimal digits", quoted);
}

static bool ParseCheck(ReplayReader *reader, const Word *words, int count, char *error)
{
    int64_t frame;
    uint64_t hash;
    char number[32];
    if (count != 3)
        return Fault(reader, error, "%s", "expected \"check FRAME HASH\"");
    if (!ParseFrame(reader, words[1], &frame, error) || !ParseHash(reader, words[2], &hash, error))
        return false;
    snprintf(number, sizeof number, "%lld", (long long)frame);
    // Frame numbers start at 0, so the 60th frame is 59: (59 + 1) % 60 is 0.
    if ((frame + 1) % REPLAY_CHECK_PERIOD != 0)
        return Fault(reader, error, "check of frame %s: checks follow frames 59, 119, 179 and so on", number);
    // A second check of the same frame is refused, but a check may follow the keys line of its own
    // frame: keys at 59 make keysReach 60, and 60 < 60 is false. Keys at 60 make it 61, and a
    // check of 59 is then refused.
    if (frame < reader->checksReach || frame + 1 < reader->keysReach)
        return Fault(reader, error, "check of frame %s comes after a later frame's line", number);
    Replay &replay = reader->replay;
    if (!Grow((void **)&replay.checks, &reader->checkCapacity, replay.checkCount, sizeof(ReplayCheck)))
        return Fault(reader, error, "%s", "out of memory");
    replay.checks[replay.checkCount++] = {(int32_t)frame, hash};
    reader->checksReach = frame + 1;
    return true;
}

static bool ParseEnd(ReplayReader *reader, const Word *words, int count, char *error)
{
    uint64_t frames;
    uint64_t hash;
    char quoted[256];
    if (count != 3)
        return Fault(reader, error, "%s", "expected \"end FRAMES HASH\"");
    if (!WholeNumber(words[1], REPLAY_FRAMES_MAX, &frames)) {
        Quote(words[1].text, words[1].length, quoted, sizeof quoted);
        return Fault(reader, error, "frames %s is not a whole number from 0 to 2147483647", quoted);
    }
    if (!ParseHash(reader, words[2], &hash, error))
        return false;
    // A reach is already a count of frames, so it compares directly: after a check of frame 119
    // the end may say 120 but not 119.
    if ((int64_t)frames < reader->checksReach || (int64_t)frames < reader->keysReach) {
        snprintf(quoted, sizeof quoted, "%llu", (unsigned long long)frames);
        return Fault(reader, error, "the end after %s frames comes after a later frame's line", quoted);
    }
    reader->replay.ended = true;
    reader->replay.frames = (int32_t)frames;
    reader->replay.endHash = hash;
    reader->stage = STAGE_ENDED;
    return true;
}

static bool ParseKeys(ReplayReader *reader, const Word *words, int count, char *error)
{
    int64_t frame;
    uint8_t keys;
    char quoted[256];
    if (count != 2)
        return Fault(reader, error, "%s", "expected \"FRAME KEYS\", \"check FRAME HASH\" or \"end FRAMES HASH\"");
    if (!ParseFrame(reader, words[0], &frame, error))
        return false;
    if (!Keys(words[1], &keys)) {
        Quote(words[1].text, words[1].length, quoted, sizeof quoted);
        return Fault(reader, error, "keys %s are not letters of L R U D S, each at most once, or -", quoted);
    }
    // Keys lines must strictly increase, and a checked frame is closed to them: after the check of
    // frame 59, keys at 59 are refused and keys at 60 accepted. ReplayKeysAt depends on this
    // order.
    if (frame < reader->keysReach || frame < reader->checksReach) {
        snprintf(quoted, sizeof quoted, "%lld", (long long)frame);
        return Fault(reader, error, "frame %s comes after a later frame's line", quoted);
    }
    Replay &replay = reader->replay;
    if (!Grow((void **)&replay.changes, &reader->changeCapacity, replay.changeCount, sizeof(ReplayKeyChange)))
        return Fault(reader, error, "%s", "out of memory");
    replay.changes[replay.changeCount++] = {(int32_t)frame, keys};
    reader->keysReach = frame + 1;
    return true;
}

// One whole line, without its newline; lineNumber already counts it.
static bool ParseLine(ReplayReader *reader, char *error)
{
    const char *line = reader->line;
    size_t length = reader->lineLength;
    // Comes before the words are split, so no later step meets a zero byte inside a word.
    if (memchr(line, '\0', length) != nullptr)
        return Fault(reader, error, "%s", "holds a zero byte; a replay is text");
    Word words[WORDS_MAX + 1];
    int count = SplitWords(line, length, words);
    char quoted[256];
    Quote(line, length, quoted, sizeof quoted);
    if (reader->stage == STAGE_HEADER) {
        // The right words with another version get a message of their own; any other mismatch
        // falls to the next test.
        if (count == 3 && WordIs(words[0], "vekmora") && WordIs(words[1], "replay") && !WordIs(words[2], "1"))
            return Fault(reader, error, "a replay of version %s; this program reads version 1", quoted);
        if (count != 3 || !WordIs(words[0], "vekmora") || !WordIs(words[1], "replay"))
            return Fault(reader, error, "not a replay: expected \"vekmora replay 1\", got %s", quoted);
        reader->stage = STAGE_SEED;
        return true;
    }
    // Blank lines and # comments are skipped once the header is read, even after the end line. The
    // count is tested first because words[0] is not set when the line has no words.
    if (count == 0 || words[0].text[0] == '#')
        return true;
    if (reader->stage == STAGE_ENDED)
        return Fault(reader, error, "%s comes after the end line", quoted);
    if (reader->stage == STAGE_SEED) {
        uint64_t seed;
        if (count != 2 || !WordIs(words[0], "seed") || !WholeNumber(words[1], UINT32_MAX, &seed))
            return Fault(reader, error, "expected \"seed S\" (S from 0 to 4294967295), got %s", quoted);
        reader->replay.seed = (uint32_t)seed;
        reader->stage = STAGE_BODY;
        return true;
    }
    // The first word picks the form. Anything other than "check" or "end" is taken as a keys line,
    // so ParseKeys' message names all three forms.
    if (WordIs(words[0], "check"))
        return ParseCheck(reader, words, count, error);
    if (WordIs(words[0], "end"))
        return ParseEnd(reader, words, count, error);
    return ParseKeys(reader, words, count, error);
}

// A piece may stop anywhere: its unfinished tail stays in reader->line and the next piece is
// appended. "12 L" followed by "R" and a newline is parsed as "12 LR".
bool ReadReplay(ReplayReader *reader, const char *bytes, size_t size, char *error)
{
    size_t at = 0;
    while (at < size) {
        const char *newline = (const char *)memchr(bytes + at, '\n', size - at);
        size_t end = newline == nullptr ? size : (size_t)(newline - bytes);
        size_t room = REPLAY_LINE_MAX - reader->lineLength;
        // Tested before the copy, so the line buffer cannot overflow; a line of exactly 4096 bytes
        // still fits.
        if (end - at > room) {
            // the line's start: what was gathered, else what arrived now
            char quoted[256];
            if (reader->lineLength > 0)
                Quote(reader->line, reader->lineLength, quoted, sizeof quoted);
            else
                Quote(bytes + at, end - at, quoted, sizeof quoted);
            // This line has not been counted yet, since its newline was never reached; without the
            // step the message would name the line before it.
            reader->lineNumber++;
            return Fault(reader, error, "is too long (more than 4096 bytes), starting %s", quoted);
        }
        memcpy(reader->line + reader->lineLength, bytes + at, end - at);
        reader->lineLength += end - at;
        if (newline == nullptr)
            return true;
        reader->lineNumber++;
        if (!ParseLine(reader, error))
            return false;
        reader->lineLength = 0;
        at = end + 1;
    }
    return true;
}

bool FinishReplay(ReplayReader *reader, char *error)
{
    Replay &replay = reader->replay;
    // a line the file ends inside was cut short: after an end line it is a fault, else it is left out
    if (reader->lineLength > 0 && reader->stage == STAGE_ENDED) {
        reader->lineNumber++;
        return Fault(reader, error, "%s", "comes after the end line");
    }
    // Still at the header means that no line was completed, so even a correct first line without
    // its newline ends here.
    if (reader->stage == STAGE_HEADER) {
        reader->lineNumber++;
        return Fault(reader, error, "%s", "not a replay: it is empty, or its first line is cut short");
    }
    if (reader->stage == STAGE_SEED) {
        reader->lineNumber++;
        return Fault(reader, error, "%s", "the replay ends before its seed line");
    }
    if (!replay.ended) {
        // The later of the two reaches counts: a last check at 119 and last keys at 130 give 131
        // frames; with neither, the replay has 0.
        replay.frames = (int32_t)(reader->checksReach > reader->keysReach ? reader->checksReach : reader->keysReach);
    }
    return true;
}

bool ReadReplayFile(const char *path, Replay *replay, char *error)
{
    // Zeroed before anything can fail, so the caller may pass it to FreeReplay whatever the
    // result.
    memset(replay, 0, sizeof *replay);
    FILE *file = fopen(path, "rb");
    if (file == nullptr) {
        snprintf(error, REPLAY_ERROR_SIZE, "cannot read the replay %.300s: %s", path, strerror(errno));
        return false;
    }
    // The zeroed memory is the reader's starting state: header stage, no arrays, nothing gathered.
    ReplayReader *reader = (ReplayReader *)calloc(1, sizeof(ReplayReader));
    if (reader == nullptr) {
        fclose(file);
        snprintf(error, REPLAY_ERROR_SIZE, "out of memory for the replay %.300s", path);
        return false;
    }
    char buffer[4096];
    char fault[REPLAY_ERROR_SIZE];
    size_t got;
    bool parsed = true;
    while (parsed && (got = fread(buffer, 1, sizeof buffer, file)) > 0)
        parsed = ReadReplay(reader, buffer, got, fault);
    // Kept before fclose, which may change errno.
    int reason = errno;
    bool failed = ferror(file) != 0;
    fclose(file);
    // A read error is reported before FinishReplay gets to run; otherwise a file that stopped
    // being readable midway could pass for a replay that was merely cut.
    if (parsed && failed) {
        snprintf(error, REPLAY_ERROR_SIZE, "cannot read the replay %.300s: %s", path, strerror(reason));
        parsed = false;
    } else if (!parsed || !FinishReplay(reader, fault)) {
        snprintf(error, REPLAY_ERROR_SIZE, "%.300s: %.600s", path, fault);
        parsed = false;
    }
    // The copy hands the two arrays to the caller, so on success only the reader itself is freed;
    // on failure whatever was gathered is released here.
    if (parsed)
        *replay = reader->replay;
    else
        FreeReplay(&reader->replay);
    free(reader);
    return parsed;
}

// Clearing the pointers makes a second call harmless, as free accepts null.
void FreeReplay(Replay *replay)
{
    free(replay->changes);
    free(replay->checks);
    memset(replay, 0, sizeof *replay);
}

// Passes every change up to this frame and keeps the last keys in held. With changes at 0 and 30,
// frames 0 to 29 return the first and frame 30 the second; before any change, held is the 0 it
// started with.
uint8_t ReplayKeysAt(const Replay *replay, ReplayPlayback *playback, int32_t frame)
{
    while (playback->nextChange < replay->changeCount && replay->changes[playback->nextChange].frame <= frame)
        playback->held = replay->changes[playback->nextChange++].keys;
    return playback->held;
}

// Moves no cursor, so it may be asked repeatedly. The match is exact: a due check that
// ReplayHashMatches never consumes would stay next and block all later ones.
bool ReplayWantsHash(const Replay *replay, const ReplayPlayback *playback, int64_t framesRun)
{
    return (playback->nextCheck < replay->checkCount && replay->checks[playback->nextCheck].frame + 1 == framesRun) ||
           (replay->ended && replay->frames == framesRun);
}

bool ReplayHashMatches(const Replay *replay, ReplayPlayback *playback, int64_t framesRun, uint64_t hash)
{
    bool matches = true;
    // The check is consumed whether or not it matches.
    if (playback->nextCheck < replay->checkCount && replay->checks[playback->nextCheck].frame + 1 == framesRun)
        matches = replay->checks[playback->nextCheck++].hash == hash;
    // A check and the end can fall together, as with a check of frame 119 and an end of 120; the
    // hash must then agree with both.
    if (replay->ended && replay->frames == framesRun)
        matches = matches && replay->endHash == hash;
    return matches;
}
