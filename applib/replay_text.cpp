// Writing and reading the replay file's lines, a keys file being a replay's body; the verdict on playing one.
#include "applib/replay_text.h"

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "applib/game_keys.h"
#include "base/quote.h"
#include "base/whole_number.h"
#include "game/state_list.h"

// Writes a replay's lines, reads them back into a Replay, and compares a playing with what was
// read. ReadReplay gathers bytes into lines inside the ReplayReader, ParseLine sends each finished
// line to a parser chosen by the reader's stage, and FinishReplay settles what the end of the
// input means. ReadFile drives these for a path and hands the arrays to the caller, who releases
// them with FreeReplay. The playback functions leave the Replay unchanged; their place in it is in
// ReplayPlayback, which relies on the frame order the parsers enforce.
static const char HEADER[] = "vekmora replay 1";

// A replay without a rules line was made before the rules had a number: they are the first rules.
static const uint32_t RULES_UNNAMED = 1;

// The order counts: STAGE_HEADER is zero, so a zeroed reader starts there, and ReadReplay tests
// for STAGE_BODY or later.
enum {
    STAGE_HEADER,
    STAGE_RULES,  // the rules line, or the seed line without one
    STAGE_SEED,
    STAGE_BODY,
    STAGE_ENDED,
};

// A line holds at most this many words worth reading; more is a fault.
enum { WORDS_MAX = 4 };

// With ten-digit numbers the three lines take 17 + 17 + 16 = 50 bytes and a terminating zero,
// within REPLAY_WRITTEN_LINE_SIZE.
int ReplayHeaderLines(uint32_t seed, char *text)
{
    return snprintf(text, REPLAY_WRITTEN_LINE_SIZE, "%s\nrules %lu\nseed %lu\n", HEADER,
                    (unsigned long)GAME_RULES_VERSION, (unsigned long)seed);
}

// The key text must stay a single word, since ParseKeys refuses a line that is not exactly two.
int ReplayKeysLine(int32_t frame, uint8_t keys, char *text)
{
    char letters[8];
    GameKeysText(keys, letters);
    return snprintf(text, REPLAY_WRITTEN_LINE_SIZE, "%ld %s\n", (long)frame, letters);
}

// The hash is padded with zeros because Hash accepts exactly 16 digits: 0xab is written as
// 00000000000000ab.
int ReplayCheckLine(int32_t frame, uint64_t hash, char *text)
{
    return snprintf(text, REPLAY_WRITTEN_LINE_SIZE, "check %ld %016llx\n", (long)frame, (unsigned long long)hash);
}

// Takes a count of frames, not a frame number: a run of frames 0 to 119 ends with 120.
int ReplayEndLine(int32_t frames, uint64_t hash, char *text)
{
    return snprintf(text, REPLAY_WRITTEN_LINE_SIZE, "end %ld %016llx\n", (long)frames, (unsigned long long)hash);
}

static const char *FileKind(const ReplayReader *reader)
{
    return reader->keysFile ? "keys file" : "replay";
}

// Returns false in every case, so a parser can report and fail in one return statement. The format
// must hold exactly one %s, which detail fills; text too long for the buffers is cut.
static bool Fault(const ReplayReader *reader, char *error, const char *format, const char *detail)
{
    char what[480];
    snprintf(what, sizeof what, format, detail);
    snprintf(error, REPLAY_ERROR_SIZE, "%s line %llu: %s", FileKind(reader), (unsigned long long)reader->lineNumber,
             what);
    return false;
}

// Points into the line being parsed and has no terminating zero, so it is good only until the
// reader's line is overwritten.
struct Word {
    const char *text;
    size_t length;
};

// Outside text in a message: quoted, harmless for a terminal.
struct Quoted {
    // The text lives inside the object: a temporary Quoted lasts through the call it is an
    // argument of, but its text must not be kept after that.
    char text[QUOTED_SIZE];
    Quoted(const char *bytes, size_t length) { QuoteText(bytes, length, text, sizeof text); }
    explicit Quoted(const Word &word) : Quoted(word.text, word.length) {}
};

// The carriage return counts as blank because ReadReplay strips only the newline; lines ending in
// both read the same.
static bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r';
}

// The line's words, at most WORDS_MAX + 1 of them (one more tells that there are too many).
static int SplitWords(const char *line, size_t length, Word *words)
{
    int count = 0;
    size_t i = 0;
    // Stops after WORDS_MAX + 1 words, which is the size of ParseLine's array. A caller comparing
    // count with what it expects thus refuses an overlong line without having all its words.
    while (i < length && count <= WORDS_MAX) {
        while (i < length && IsBlank(line[i]))
            i++;
        size_t start = i;
        while (i < length && !IsBlank(line[i]))
            i++;
        // Trailing blanks leave start at the line's end, and no empty word is stored for them.
        if (i > start)
            words[count++] = {line + start, i - start};
    }
    return count;
}

// The lengths are compared first, so memcmp stays inside the word and "ending" is not taken for
// "end".
static bool WordIs(const Word &word, const char *text)
{
    return word.length == strlen(text) && memcmp(word.text, text, word.length) == 0;
}

static bool WholeNumber(const Word &word, uint64_t max, uint64_t *value)
{
    return ReadWholeNumber(word.text, word.length, max, value);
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
        // Each digit moves the earlier ones up four bits: "1f" at the end adds 1, then 1 * 16 + 15
        // = 31. Sixteen digits fill the 64 bits exactly, so nothing is shifted out.
        hash = hash << 4 | (uint64_t)digit;
    }
    *value = hash;
    return true;
}

// A key letter as typed, quoted like text when it is no printable character, into out (16 bytes).
static void KeyLetter(char c, char *out)
{
    if (c > 0x20 && c < 0x7F)
        snprintf(out, 16, "'%c'", c);
    else
        QuoteText(&c, 1, out, 16);
}

static bool ParseKeysWord(const ReplayReader *reader, const Word &word, uint8_t *keys, char *error)
{
    *keys = 0;
    // A dash alone is the written form of no keys, and leaves the mask at zero.
    if (WordIs(word, "-"))
        return true;
    for (size_t i = 0; i < word.length; i++) {
        // strchr also finds a string's terminating zero, so a zero byte is ruled out first. A
        // letter's position in GAME_KEY_LETTERS is its bit number: the third letter gives 1 << 2 =
        // 4.
        const char *letter = word.text[i] == '\0' ? nullptr : strchr(GAME_KEY_LETTERS, word.text[i]);
        uint8_t bit = letter == nullptr ? 0 : (uint8_t)(1 << (letter - GAME_KEY_LETTERS));
        if (bit == 0 || (*keys & bit)) {
            // The message has two parts and Fault takes one, so it is put together here and passed
            // as plain detail.
            char what[400];
            char shown[16];
            KeyLetter(word.text[i], shown);
            const char *format = bit == 0 ? "unknown key %s in %s (use L R U D S, or - for none)"
                                          : "key %s given twice in %s";
            snprintf(what, sizeof what, format, shown, Quoted(word).text);
            return Fault(reader, error, "%s", what);
        }
        *keys |= bit;
    }
    return true;
}

// Grows an array of records by doubling; false when memory runs out.
static bool Grow(void **items, size_t *capacity, size_t count, size_t itemSize)
{
    if (count < *capacity)
        return true;
    // Capacity goes 64, 128, 256 and so on. When realloc fails the old array is untouched and
    // still in *items, so FreeReplay can release it.
    size_t larger = *capacity ? *capacity * 2 : 64;
    void *grown = realloc(*items, larger * itemSize);
    if (grown == nullptr)
        return false;
    *items = grown;
    *capacity = larger;
    return true;
}

// The flag lets ReadFile tell this failure from a malformed file and return REPLAY_FILE_NO_MEMORY.
static bool OutOfMemory(ReplayReader *reader, char *error)
{
    reader->outOfMemory = true;
    return Fault(reader, error, "%s", "out of memory");
}

// Whether what a line of frame says is kept: a keys file keeps only what its run reaches.
static bool Kept(const ReplayReader *reader, int64_t frame)
{
    // With keepBefore 600, frame 599 is kept and frame 600 is not. A replay ignores keepBefore.
    return !reader->keysFile || frame < reader->keepBefore;
}

static bool ParseFrame(const ReplayReader *reader, const Word &word, int64_t *frame, char *error)
{
    uint64_t value;
    // The limit is one below REPLAY_FRAMES_MAX so that frame + 1, a count of frames, still fits an
    // int32_t.
    if (!WholeNumber(word, REPLAY_FRAMES_MAX - 1, &value))
        return Fault(reader, error, "frame %s is not a whole number from 0 to 2147483646", Quoted(word).text);
    *frame = (int64_t)value;
    return true;
}

static bool ParseHash(const ReplayReader *reader, const Word &word, uint64_t *hash, char *error)
{
    // Fault runs only when Hash fails, and its false becomes the result.
    return Hash(word, hash) || Fault(reader, error, "hash %s is not 16 hexadecimal digits", Quoted(word).text);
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
    // Frame 59 gives 60 % 60 = 0 and passes; frame 60 gives 1 and is refused.
    if ((frame + 1) % REPLAY_CHECK_PERIOD != 0)
        return Fault(reader, error, "check of frame %s: checks follow frames 59, 119, 179 and so on", number);
    // After a check of frame 59 checksReach is 60, so a second check of 59 is refused. Keys of
    // frame 59 may precede that check (keysReach 60), but keys of frame 60 may not (keysReach 61).
    if (frame < reader->checksReach || frame + 1 < reader->keysReach)
        return Fault(reader, error, "check of frame %s comes after a later frame's line", number);
    // Moved on before Kept is asked, so the order is enforced among lines that are not kept too.
    reader->checksReach = frame + 1;
    if (!Kept(reader, frame))
        return true;
    Replay &replay = reader->replay;
    if (!Grow((void **)&replay.checks, &reader->checkCapacity, replay.checkCount, sizeof(ReplayCheck)))
        return OutOfMemory(reader, error);
    replay.checks[replay.checkCount++] = {(int32_t)frame, hash};
    return true;
}

static bool ParseEnd(ReplayReader *reader, const Word *words, int count, char *error)
{
    uint64_t frames;
    uint64_t hash;
    if (count != 3)
        return Fault(reader, error, "%s", "expected \"end FRAMES HASH\"");
    // This is a count, so it may be one more than the highest frame number.
    if (!WholeNumber(words[1], REPLAY_FRAMES_MAX, &frames))
        return Fault(reader, error, "frames %s is not a whole number from 0 to 2147483647", Quoted(words[1]).text);
    if (!ParseHash(reader, words[2], &hash, error))
        return false;
    // After a check of frame 119 the reach is 120: an end at 120 frames is accepted, one at 119 is
    // refused.
    if ((int64_t)frames < reader->checksReach || (int64_t)frames < reader->keysReach) {
        char number[32];
        snprintf(number, sizeof number, "%llu", (unsigned long long)frames);
        return Fault(reader, error, "the end after %s frames comes after a later frame's line", number);
    }
    reader->replay.ended = true;
    reader->replay.frames = (int32_t)frames;
    reader->replay.endHash = hash;
    // From here on ParseLine lets through only blank lines and comments.
    reader->stage = STAGE_ENDED;
    return true;
}

static bool ParseKeys(ReplayReader *reader, const char *line, size_t length, const Word *words, int count,
                      char *error)
{
    int64_t frame;
    uint8_t keys;
    if (count != 2)
        return Fault(reader, error, "expected \"FRAME KEYS\", \"check FRAME HASH\" or \"end FRAMES HASH\", got %s",
                     Quoted(line, length).text);
    if (!ParseFrame(reader, words[0], &frame, error) || !ParseKeysWord(reader, words[1], &keys, error))
        return false;
    // a frame's keys come before its check, which is after the frame
    int64_t latest = (reader->keysReach > reader->checksReach ? reader->keysReach : reader->checksReach) - 1;
    // After a check of frame 59 latest is 59, so keys must be for frame 60 or later. Before any
    // line it is -1, which admits frame 0.
    if (frame <= latest) {
        char order[80];
        snprintf(order, sizeof order, "frame %lld does not come after frame %lld", (long long)frame, (long long)latest);
        return Fault(reader, error, "%s", order);
    }
    // Also moved for a line that is not kept, since FinishReplay may take the length of the run
    // from it.
    reader->keysReach = frame + 1;
    if (!Kept(reader, frame))
        return true;
    Replay &replay = reader->replay;
    if (!Grow((void **)&replay.changes, &reader->changeCapacity, replay.changeCount, sizeof(ReplayKeyChange)))
        return OutOfMemory(reader, error);
    replay.changes[replay.changeCount++] = {(int32_t)frame, keys};
    return true;
}

// The header's lines: the format, then the rules (which a replay made before they had a number lacks),
// then the seed.
static bool ParseHeader(ReplayReader *reader, const char *line, size_t length, const Word *words, int count,
                        char *error)
{
    Quoted quoted(line, length);
    if (reader->stage == STAGE_HEADER) {
        // Tested before the general mismatch, so a replay of another version gets a message that
        // says so.
        if (count == 3 && WordIs(words[0], "vekmora") && WordIs(words[1], "replay") && !WordIs(words[2], "1"))
            return Fault(reader, error, "a replay of version %s; this program reads version 1", quoted.text);
        if (count != 3 || !WordIs(words[0], "vekmora") || !WordIs(words[1], "replay"))
            return Fault(reader, error, "not a replay: expected \"vekmora replay 1\", got %s", quoted.text);
        reader->stage = STAGE_RULES;
        return true;
    }
    uint64_t number;
    // Accepted only in STAGE_RULES: a second rules line arrives in STAGE_SEED and fails as a bad
    // seed line.
    if (reader->stage == STAGE_RULES && count >= 1 && WordIs(words[0], "rules")) {
        if (count != 2 || !WholeNumber(words[1], UINT32_MAX, &number) || number == 0)
            return Fault(reader, error, "expected \"rules R\" (R from 1 to 4294967295), got %s", quoted.text);
        reader->replay.rules = (uint32_t)number;
        reader->stage = STAGE_SEED;
        return true;
    }
    if (count != 2 || !WordIs(words[0], "seed") || !WholeNumber(words[1], UINT32_MAX, &number))
        return Fault(reader, error, "expected \"seed S\" (S from 0 to 4294967295), got %s", quoted.text);
    // The stage is still STAGE_RULES only when the seed line came without a rules line before it.
    if (reader->stage == STAGE_RULES)
        reader->replay.rules = RULES_UNNAMED;
    reader->replay.seed = (uint32_t)number;
    reader->stage = STAGE_BODY;
    return true;
}

// One whole line, without its newline; lineNumber already counts it.
static bool ParseLine(ReplayReader *reader, char *error)
{
    const char *line = reader->line;
    size_t length = reader->lineLength;
    // Done before the line is split, so a zero byte is refused even in a comment.
    if (memchr(line, '\0', length) != nullptr)
        return Fault(reader, error, "holds a zero byte; a %s is text", FileKind(reader));
    Word words[WORDS_MAX + 1];
    int count = SplitWords(line, length, words);
    // The first line goes to ParseHeader before comments and blank lines are skipped, so neither
    // may stand above the format line.
    if (reader->stage == STAGE_HEADER)
        return ParseHeader(reader, line, length, words, count, error);
    // The count is tested first because a blank line leaves words[0] unset.
    if (count == 0 || words[0].text[0] == '#')
        return true;
    if (reader->stage == STAGE_RULES || reader->stage == STAGE_SEED)
        return ParseHeader(reader, line, length, words, count, error);
    if (reader->stage == STAGE_ENDED)
        return Fault(reader, error, "%s comes after the end line", Quoted(line, length).text);
    if (WordIs(words[0], "check"))
        return ParseCheck(reader, words, count, error);
    if (WordIs(words[0], "end"))
        return ParseEnd(reader, words, count, error);
    // Whatever is neither a check nor an end is read as keys, which is why ParseKeys' message
    // lists all three forms.
    return ParseKeys(reader, line, length, words, count, error);
}

void StartKeysReader(ReplayReader *reader, int64_t keepBefore)
{
    // Clears the array pointers without freeing them, so the reader must not own any arrays at
    // this point.
    memset(reader, 0, sizeof *reader);
    reader->stage = STAGE_BODY;
    reader->keysFile = true;
    reader->keepBefore = keepBefore;
}

static bool AllZero(const char *bytes, size_t size)
{
    for (size_t i = 0; i < size; i++) {
        if (bytes[i] != '\0')
            return false;
    }
    return true;
}

// A line may be split over any number of calls: "12 L" then "R\n" leaves four bytes waiting in
// reader->line, then parses "12 LR". After a false return the unfinished line is still in the
// reader, so reading must not go on.
bool ReadReplay(ReplayReader *reader, const char *bytes, size_t size, char *error)
{
    size_t at = 0;
    while (at < size) {
        const char *newline = (const char *)memchr(bytes + at, '\n', size - at);
        size_t end = newline == nullptr ? size : (size_t)(newline - bytes);
        // Exactly REPLAY_LINE_MAX bytes before the newline still fit; one more takes the branch
        // below.
        size_t room = REPLAY_LINE_MAX - reader->lineLength;
        if (reader->zeroTail || end - at > room) {
            // only zero bytes past the limit, to the end so far: what a crash leaves at a cut replay's end
            size_t kept = reader->zeroTail ? 0 : room;
            if (!reader->keysFile && reader->stage >= STAGE_BODY && newline == nullptr &&
                AllZero(bytes + at + kept, end - at - kept)) {
                memcpy(reader->line + reader->lineLength, bytes + at, kept);
                // The buffer is now full and the zeros beyond it are only checked, not stored.
                // With zeroTail set, each later piece comes back to this branch, and any byte
                // other than zero makes the line too long.
                reader->lineLength += kept;
                reader->zeroTail = true;
                return true;
            }
            // the line's start, however it arrived
            memcpy(reader->line + reader->lineLength, bytes + at, kept);
            // The line was not counted yet, hence the + 1. The buffer is full on both ways here,
            // so quoting REPLAY_LINE_MAX bytes shows only gathered ones.
            snprintf(error, REPLAY_ERROR_SIZE, "%s line %llu is too long (more than 4096 bytes), starting %s",
                     FileKind(reader), (unsigned long long)reader->lineNumber + 1,
                     Quoted(reader->line, REPLAY_LINE_MAX).text);
            return false;
        }
        memcpy(reader->line + reader->lineLength, bytes + at, end - at);
        reader->lineLength += end - at;
        // The rest waits in the reader for the next piece, or for FinishReplay to decide on.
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
    // A line the file ends inside: a keys file's is whole, written by hand; a replay's was cut short and is
    // left out, but after its end line, where it is read as a whole one, so that a comment is one with or
    // without its newline. The zero bytes a crash leaves at a replay's end are no part of it, however many.
    if (reader->lineLength > 0 && reader->keysFile) {
        reader->lineNumber++;
        if (!ParseLine(reader, error))
            return false;
        // Without this, a keys file whose last line is an end line would have it parsed again
        // below, and refused as coming after the end.
        reader->lineLength = 0;
    }
    if (reader->stage == STAGE_ENDED) {
        // ParseLine refuses zero bytes, so they are trimmed first; a line of nothing else
        // disappears.
        while (reader->lineLength > 0 && reader->line[reader->lineLength - 1] == '\0')
            reader->lineLength--;
        if (reader->lineLength > 0) {
            reader->lineNumber++;
            if (!ParseLine(reader, error))
                return false;
        }
    }
    if (reader->stage == STAGE_HEADER) {
        reader->lineNumber++;
        return Fault(reader, error, "%s", "not a replay: it is empty, or its first line is cut short");
    }
    if (reader->stage == STAGE_RULES || reader->stage == STAGE_SEED) {
        reader->lineNumber++;
        return Fault(reader, error, "%s", "the replay ends before its seed line");
    }
    // Keys at frame 70 after a check of frame 59 give reaches of 71 and 60, so the cut replay has
    // 71 frames.
    if (!replay.ended)
        replay.frames = (int32_t)(reader->checksReach > reader->keysReach ? reader->checksReach : reader->keysReach);
    return true;
}

// Reads the file at path with reader, which is started; what (e.g. "the replay") names it in messages.
static ReplayFileResult ReadFile(const char *path, ReplayReader *reader, const char *what, Replay *replay,
                                 char *error)
{
    char shownPath[500];
    PrintableText(path, strlen(path), shownPath, sizeof shownPath);
    FILE *file = fopen(path, "rb");
    if (file == nullptr) {
        snprintf(error, REPLAY_ERROR_SIZE, "cannot read %s %s: %s", what, shownPath, strerror(errno));
        return REPLAY_FILE_REFUSED;
    }
    char buffer[4096];
    char fault[REPLAY_ERROR_SIZE];
    size_t got;
    bool parsed = true;
    // parsed is tested first, so reading stops at the first fault and that message is kept.
    while (parsed && (got = fread(buffer, 1, sizeof buffer, file)) > 0)
        parsed = ReadReplay(reader, buffer, got, fault);
    // Saved before fclose, which may change errno.
    int reason = errno;
    bool failed = ferror(file) != 0;
    fclose(file);
    ReplayFileResult result = REPLAY_FILE_READ;
    // Comes before FinishReplay, so a file that failed halfway is not mistaken for a replay cut
    // short.
    if (parsed && failed) {
        snprintf(error, REPLAY_ERROR_SIZE, "cannot read %s %s: %s", what, shownPath, strerror(reason));
        result = REPLAY_FILE_REFUSED;
    } else if (!parsed || !FinishReplay(reader, fault)) {
        // At most 499 bytes of path, two of separator and 500 of fault fit in REPLAY_ERROR_SIZE.
        snprintf(error, REPLAY_ERROR_SIZE, "%s: %.500s", shownPath, fault);
        result = reader->outOfMemory ? REPLAY_FILE_NO_MEMORY : REPLAY_FILE_REFUSED;
    }
    // Copying the struct hands its arrays to the caller; on any other result they are freed here,
    // and *replay keeps the zeros ReadWithReader gave it.
    if (result == REPLAY_FILE_READ)
        *replay = reader->replay;
    else
        FreeReplay(&reader->replay);
    return result;
}

// The reader is larger than a stack might like.
static ReplayFileResult ReadWithReader(const char *path, bool keysFile, int64_t keepBefore, Replay *replay,
                                       char *error)
{
    memset(replay, 0, sizeof *replay);
    const char *what = keysFile ? "keys file" : "the replay";
    // calloc's zeros are already a started replay reader; only a keys file needs StartKeysReader.
    ReplayReader *reader = (ReplayReader *)calloc(1, sizeof(ReplayReader));
    if (reader == nullptr) {
        char shownPath[500];
        PrintableText(path, strlen(path), shownPath, sizeof shownPath);
        snprintf(error, REPLAY_ERROR_SIZE, "out of memory for %s %s", what, shownPath);
        return REPLAY_FILE_NO_MEMORY;
    }
    if (keysFile)
        StartKeysReader(reader, keepBefore);
    ReplayFileResult result = ReadFile(path, reader, what, replay, error);
    // Frees the reader alone: its arrays have by now passed to replay or been released by
    // ReadFile.
    free(reader);
    return result;
}

ReplayFileResult ReadReplayFile(const char *path, Replay *replay, char *error)
{
    return ReadWithReader(path, false, 0, replay, error);
}

ReplayFileResult ReadKeysFile(const char *path, int64_t keepBefore, Replay *keys, char *error)
{
    return ReadWithReader(path, true, keepBefore, keys, error);
}

void FreeReplay(Replay *replay)
{
    free(replay->changes);
    free(replay->checks);
    // Zeroing makes a second call harmless, since free accepts null.
    memset(replay, 0, sizeof *replay);
}

uint8_t ReplayKeysAt(const Replay *replay, ReplayPlayback *playback, int32_t frame)
{
    // Takes every change up to frame, the last one winning. With L at frame 0 and none at frame
    // 30, frames 0 to 29 return L and later ones 0. The cursor only moves forward, so going back
    // needs an earlier ReplayPlayback.
    while (playback->nextChange < replay->changeCount && replay->changes[playback->nextChange].frame <= frame)
        playback->held = replay->changes[playback->nextChange++].keys;
    return playback->held;
}

bool ReplayWantsHash(const Replay *replay, const ReplayPlayback *playback, int64_t framesRun)
{
    // The check of frame 59 is due when framesRun is 60. Nothing is moved on here, so asking twice
    // gives the same answer.
    return (playback->nextCheck < replay->checkCount && replay->checks[playback->nextCheck].frame + 1 == framesRun) ||
           (replay->ended && replay->frames == framesRun);
}

bool ReplayHashMatches(const Replay *replay, ReplayPlayback *playback, int64_t framesRun, uint64_t hash)
{
    bool matches = true;
    // The check is passed whether or not it matches. One that is due must not be skipped: it would
    // remain the next check, and the later ones would not come up.
    if (playback->nextCheck < replay->checkCount && replay->checks[playback->nextCheck].frame + 1 == framesRun)
        matches = replay->checks[playback->nextCheck++].hash == hash;
    // A check of frame 119 and an end at 120 frames fall due together, and then both hashes must
    // match.
    if (replay->ended && replay->frames == framesRun)
        matches = matches && replay->endHash == hash;
    return matches;
}

bool ReplayRulesDiffer(const Replay *replay)
{
    return replay->rules != GAME_RULES_VERSION;
}

ReplayOutcome ReplayVerdict(const Replay *replay, int64_t desyncAfter, char *text)
{
    // Comes first, so a replay of other rules is not reported as a desync, whatever desyncAfter
    // says.
    if (ReplayRulesDiffer(replay)) {
        snprintf(text, REPLAY_VERDICT_SIZE, "made with other rules: %lu, this program plays %lu",
                 (unsigned long)replay->rules, (unsigned long)GAME_RULES_VERSION);
        return REPLAY_OTHER_RULES;
    }
    if (desyncAfter > 0) {
        // A check that failed after 60 frames names frame 59, the last one run.
        snprintf(text, REPLAY_VERDICT_SIZE, "desync at frame %lld", (long long)desyncAfter - 1);
        return REPLAY_DESYNC;
    }
    // No frame has run yet, so there is no frame to name; only an end line of 0 frames is compared
    // this early.
    if (desyncAfter == 0) {
        snprintf(text, REPLAY_VERDICT_SIZE, "desync before frame 0");
        return REPLAY_DESYNC;
    }
    snprintf(text, REPLAY_VERDICT_SIZE, replay->ended ? "replay verified: %ld frames" : "replay cut at frame %ld",
             (long)replay->frames);
    return replay->ended ? REPLAY_VERIFIED : REPLAY_CUT;
}
