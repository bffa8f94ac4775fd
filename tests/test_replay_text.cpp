// The replay file's lines and their one reader (a keys file being a replay's body), the verdict, and the
// state hash the checks hold.
#include <gtest/gtest.h>
#include <string.h>

#include <algorithm>
#include <string>

#include "applib/game_keys.h"
#include "applib/replay_text.h"
#include "applib/state_hash.h"
#include "game/game.h"
#include "game/state_list.h"

namespace {

const std::string HEADER = "vekmora replay 1\nseed 7\n";
// The lines HEADER takes: a body's line N is the replay's line N + 2.
const int HEADER_LINES = 2;

// What reading a text came to; the replay is released with it.
struct Read {
    bool parsed = false;
    std::string error;
    Replay replay = {};
    Read() = default;
    Read(const Read &) = delete;
    ~Read() { FreeReplay(&replay); }
};

enum Kind { AS_REPLAY, AS_KEYS_FILE };

// The text in pieces of the given size (a pipe's), as a replay or as a keys file.
void ReadText(Read &read, const std::string &text, Kind kind = AS_REPLAY, size_t piece = SIZE_MAX,
              int64_t keepBefore = INT64_MAX)
{
    static ReplayReader reader;
    memset(&reader, 0, sizeof reader);
    if (kind == AS_KEYS_FILE)
        StartKeysReader(&reader, keepBefore);
    char error[REPLAY_ERROR_SIZE] = "";
    bool parsed = true;
    for (size_t at = 0; parsed && at < text.size(); at += piece)
        parsed = ReadReplay(&reader, text.data() + at, std::min(piece, text.size() - at), error);
    read.parsed = parsed && FinishReplay(&reader, error);
    read.error = error;
    read.replay = reader.replay;
}

// A body's text as the replay or the keys file holds it, and the prefix of a message about its line.
std::string AsKind(Kind kind, const std::string &body)
{
    return kind == AS_REPLAY ? HEADER + body : body;
}

std::string LinePrefix(Kind kind, int bodyLine)
{
    return kind == AS_REPLAY ? "replay line " + std::to_string(bodyLine + HEADER_LINES)
                             : "keys file line " + std::to_string(bodyLine);
}

std::string Rules(uint32_t rules)
{
    return std::to_string(rules);
}

TEST(ReplayText, WriterLinesAreTheFormat)
{
    char line[REPLAY_WRITTEN_LINE_SIZE];
    ReplayHeaderLines(4294967295u, line);
    EXPECT_EQ(std::string(line), "vekmora replay 1\nrules " + Rules(GAME_RULES_VERSION) + "\nseed 4294967295\n");
    ReplayKeysLine(2147483646, GAME_KEY_ALL, line);
    EXPECT_STREQ(line, "2147483646 LRUDS\n");
    ReplayKeysLine(0, 0, line);
    EXPECT_STREQ(line, "0 -\n");
    ReplayKeysLine(12, GAME_KEY_SPACE | GAME_KEY_UP, line);
    EXPECT_STREQ(line, "12 US\n");
    ReplayCheckLine(59, 0x0123456789abcdefull, line);
    EXPECT_STREQ(line, "check 59 0123456789abcdef\n");
    ReplayEndLine(2147483647, 0xffffffffffffffffull, line);
    EXPECT_STREQ(line, "end 2147483647 ffffffffffffffff\n");
}

TEST(ReplayText, ReadsWhatTheWriterWrites)
{
    char header[REPLAY_WRITTEN_LINE_SIZE];
    ReplayHeaderLines(7, header);
    Read read;
    ReadText(read, header + std::string("# a comment\n\n3 R\n10 SR\ncheck 59 00000000000000AB\n60 -\r\n"
                                        "end 61 ffffffffffffffff\n"));
    ASSERT_TRUE(read.parsed) << read.error;
    EXPECT_EQ(read.replay.rules, GAME_RULES_VERSION);
    EXPECT_FALSE(ReplayRulesDiffer(&read.replay));
    EXPECT_EQ(read.replay.seed, 7u);
    ASSERT_EQ(read.replay.changeCount, 3u);
    EXPECT_EQ(read.replay.changes[1].frame, 10);
    EXPECT_EQ(read.replay.changes[1].keys, GAME_KEY_RIGHT | GAME_KEY_SPACE);
    EXPECT_EQ(read.replay.changes[2].keys, 0);
    ASSERT_EQ(read.replay.checkCount, 1u);
    EXPECT_EQ(read.replay.checks[0].hash, 0xABu);
    EXPECT_TRUE(read.replay.ended);
    EXPECT_EQ(read.replay.frames, 61);
    EXPECT_EQ(read.replay.endHash, 0xffffffffffffffffull);
}

// The rules line comes between the format and the seed; a replay without one was made before the rules had
// a number, with the first rules. Other rules are read as such: what to do with them is the verdict's.
TEST(ReplayText, HeaderNamesTheRules)
{
    struct Case {
        std::string text;
        uint32_t rules;
        const char *fault;  // the message's start, or null when the text is read
    };
    const Case cases[] = {
        {"vekmora replay 1\nseed 7\n", 1, nullptr},
        {"vekmora replay 1\nrules 1\nseed 7\n", 1, nullptr},
        {"vekmora replay 1\n# by hand\n\nrules 4294967295\n\nseed 7\n3 R\n", 4294967295u, nullptr},
        {"vekmora replay 1\nrules 2\t\r\nseed 7\n3 R\nend 4 0000000000000000\n", 2, nullptr},
        {"vekmora replay 1\nrules 0\nseed 7\n", 0,
         "replay line 2: expected \"rules R\" (R from 1 to 4294967295), got \"rules 0\""},
        {"vekmora replay 1\nrules 4294967296\nseed 7\n", 0, "replay line 2: expected \"rules R\""},
        {"vekmora replay 1\nrules -1\nseed 7\n", 0, "replay line 2: expected \"rules R\""},
        {"vekmora replay 1\nrules\nseed 7\n", 0, "replay line 2: expected \"rules R\""},
        {"vekmora replay 1\nrules 1 2\nseed 7\n", 0, "replay line 2: expected \"rules R\""},
        {"vekmora replay 1\nrules 1\nrules 1\nseed 7\n", 0,
         "replay line 3: expected \"seed S\" (S from 0 to 4294967295), got \"rules 1\""},
        {"vekmora replay 1\nseed 7\nrules 1\n", 0, "replay line 3: frame \"rules\" is not a whole number"},
        {"vekmora replay 1\nrules 1\n", 0, "replay line 3: the replay ends before its seed line"},
        {"rules 1\nvekmora replay 1\nseed 7\n", 0, "replay line 1: not a replay"},
        {"vekmora replay 1 rules 1\nseed 7\n", 0, "replay line 1: not a replay"},
    };
    for (const Case &c : cases) {
        Read read;
        ReadText(read, c.text);
        if (c.fault == nullptr) {
            ASSERT_TRUE(read.parsed) << c.text << ": " << read.error;
            EXPECT_EQ(read.replay.rules, c.rules) << c.text;
            EXPECT_EQ(read.replay.seed, 7u) << c.text;
        } else {
            EXPECT_FALSE(read.parsed) << c.text;
            EXPECT_EQ(read.error.find(c.fault), 0u) << "got \"" << read.error << "\" for " << c.fault;
        }
    }
}

// Without its end line a replay is cut: it reaches as far as its last whole keys or check line, and a
// line the file ends inside is left out, as are the zero bytes, however many, that a crash leaves after it.
TEST(ReplayText, CutReplayReachesItsLastWholeLine)
{
    struct Case {
        std::string body;
        int32_t frames;
    };
    const Case cases[] = {
        {"", 0},
        {"5 L\n", 6},
        {"5 L\ncheck 59 0000000000000000\n", 60},
        {"5 L\ncheck 59 0000000000000000\n70 R\n", 71},
        {"5 L\ncheck 59 0000000000000000\n70 R", 60},
        {"5 L\ncheck 59 0000000000000000\nend 60 00000", 60},
        {"5 L\ncheck 59 00000000000000", 6},
        {"5 L\n" + std::string(4096, '\0'), 6},
        {"5 L\n" + std::string(20000, '\0'), 6},
        {"5 L\n70 R" + std::string(20000, '\0'), 6},
    };
    for (const Case &c : cases) {
        Read read;
        ReadText(read, HEADER + c.body);
        ASSERT_TRUE(read.parsed) << c.body.substr(0, 80) << ": " << read.error.substr(0, 80);
        EXPECT_FALSE(read.replay.ended) << c.body.substr(0, 80);
        EXPECT_EQ(read.replay.frames, c.frames) << c.body.substr(0, 80);
    }
}

// After the end line a comment or a blank line is let be, with or without its newline, and so are the zero
// bytes a crash leaves at the end; zero bytes past the length limit that something follows are a long line,
// in whatever pieces they come.
TEST(ReplayText, TheFilesLastLineAndTheZeroBytesAfterIt)
{
    const std::string ENDED = HEADER + "end 9 0000000000000000\n";
    const std::string tails[] = {"# a note", "# a note\n", "  ", "\n", std::string(10, '\0'), std::string(9000, '\0'),
                                 "# a note" + std::string(9000, '\0')};
    for (const std::string &tail : tails) {
        for (size_t piece : {(size_t)SIZE_MAX, (size_t)4096, (size_t)7}) {
            Read read;
            ReadText(read, ENDED + tail, AS_REPLAY, piece);
            EXPECT_TRUE(read.parsed) << read.error.substr(0, 80);
            EXPECT_TRUE(read.replay.ended);
        }
    }
    for (const std::string &after : {std::string("6 R\n"), std::string("\n")}) {
        for (size_t piece : {(size_t)SIZE_MAX, (size_t)4096, (size_t)7}) {
            Read read;
            ReadText(read, HEADER + "5 L\n" + std::string(5000, '\0') + after, AS_REPLAY, piece);
            EXPECT_FALSE(read.parsed);
            EXPECT_EQ(read.error.find(LinePrefix(AS_REPLAY, 2) + " is too long"), 0u) << read.error.substr(0, 80);
        }
    }
    // a keys file is written by hand: zero bytes there are never a crash's
    Read keys;
    ReadText(keys, "5 L\n" + std::string(5000, '\0'), AS_KEYS_FILE);
    EXPECT_FALSE(keys.parsed);
}

// One body, two files: each line reads alike in a replay and in a keys file, with the same limits and the
// same words, the message naming the file's kind and its line.
TEST(ReplayText, BodyLinesReadAlikeInAReplayAndAKeysFile)
{
    const std::string ZERO = " 0000000000000000\n";
    struct Case {
        std::string body;
        int line;  // the body's line at fault
        std::string fault;  // what follows "LINE: ", empty when the body is read
    };
    const Case cases[] = {
        {"# tour\n\n0 S\r\n  40\tRS  \n#  later\n100 -\n", 0, ""},
        {"2147483646 LRUDS\n", 0, ""},
        {"000000000000300 U\n", 0, ""},
        {"59 R\ncheck 59" + ZERO + "60 L\n", 0, ""},
        {"check 59" + ZERO + "end 60" + ZERO, 0, ""},
        {"end 2147483647" + ZERO, 0, ""},
        {"0 S\n5\n", 2, "expected \"FRAME KEYS\", \"check FRAME HASH\" or \"end FRAMES HASH\", got \"5\""},
        {"0 S 1\n", 1, "expected \"FRAME KEYS\", \"check FRAME HASH\" or \"end FRAMES HASH\", got \"0 S 1\""},
        {"x S\n", 1, "frame \"x\" is not a whole number from 0 to 2147483646"},
        {"-1 S\n", 1, "frame \"-1\" is not a whole number"},
        {"2147483647 S\n", 1, "frame \"2147483647\" is not a whole number from 0 to 2147483646"},
        {"99999999999999999999999 R\n", 1, "frame \"99999999999999999999999\""},
        {"rules 1\n", 1, "frame \"rules\""},
        {"seed 7\n", 1, "frame \"seed\""},
        {"0 s\n", 1, "unknown key 's' in \"s\" (use L R U D S, or - for none)"},
        {"0 LX\n", 1, "unknown key 'X' in \"LX\""},
        {"0 --\n", 1, "unknown key '-' in \"--\""},
        {"0 \x1b\n", 1, "unknown key \"\\x1B\" in \"\\x1B\""},
        {"0 SS\n", 1, "key 'S' given twice in \"SS\""},
        {"5 " + std::string(100, 'L') + "\n", 1, "key 'L' given twice in \"" + std::string(60, 'L') + "\"..."},
        {"0 S \x1b]0;owned\x07\n", 1,
         "expected \"FRAME KEYS\", \"check FRAME HASH\" or \"end FRAMES HASH\", got \"0 S \\x1B]0;owned\\x07\""},
        {"\x9b" "31m S\n", 1, "frame \"\\x9B31m\""},
        {"10 S\n\n10 L\n", 3, "frame 10 does not come after frame 10"},
        {"10 S\n9 L\n", 2, "frame 9 does not come after frame 10"},
        {"check 59" + ZERO + "59 L\n", 2, "frame 59 does not come after frame 59"},
        {"60 L\ncheck 59" + ZERO, 2, "check of frame 59 comes after a later frame's line"},
        {"check 119" + ZERO + "check 59" + ZERO, 2, "check of frame 59 comes after a later frame's line"},
        {"check 59" + ZERO + "check 59" + ZERO, 2, "check of frame 59 comes after a later frame's line"},
        {"check 60" + ZERO, 1, "check of frame 60: checks follow frames 59, 119, 179 and so on"},
        {"check 2147483647" + ZERO, 1, "frame \"2147483647\" is not a whole number from 0 to 2147483646"},
        {"check 59 000000000000000\n", 1, "hash \"000000000000000\" is not 16 hexadecimal digits"},
        {"check 59 000000000000000g\n", 1, "hash \"000000000000000g\""},
        {"check 59\n", 1, "expected \"check FRAME HASH\""},
        {"end 2147483648" + ZERO, 1, "frames \"2147483648\" is not a whole number from 0 to 2147483647"},
        {"9 L\nend 9" + ZERO, 2, "the end after 9 frames comes after a later frame's line"},
        {"end 9" + ZERO + "10 L\n", 2, "\"10 L\" comes after the end line"},
        {"end 9" + ZERO + "end 9" + ZERO, 2, "\"end 9 0000000000000000\" comes after the end line"},
        {std::string("3 R\0\n", 5), 1, "holds a zero byte"},
    };
    for (Kind kind : {AS_REPLAY, AS_KEYS_FILE}) {
        for (const Case &c : cases) {
            Read read;
            ReadText(read, AsKind(kind, c.body), kind);
            std::string expected = LinePrefix(kind, c.line) + ": " + c.fault;
            if (c.fault.empty()) {
                EXPECT_TRUE(read.parsed) << c.body << ": " << read.error;
                continue;
            }
            EXPECT_FALSE(read.parsed) << expected;
            EXPECT_EQ(read.error.substr(0, expected.size()), expected) << "for " << c.body;
            EXPECT_LE(read.error.size(), 400u);
            for (char byte : read.error)
                EXPECT_TRUE(byte >= 0x20 && byte < 0x7F) << "raw byte " << (int)(unsigned char)byte << " in "
                                                         << read.error;
        }
    }

    // the keys a body gives, in either file
    for (Kind kind : {AS_REPLAY, AS_KEYS_FILE}) {
        Read read;
        ReadText(read, AsKind(kind, cases[0].body + "207 LRUDS\n000000000000300 U\n"), kind);
        ASSERT_TRUE(read.parsed) << read.error;
        ASSERT_EQ(read.replay.changeCount, 5u);
        const ReplayKeyChange expected[] = {{0, GAME_KEY_SPACE}, {40, GAME_KEY_RIGHT | GAME_KEY_SPACE}, {100, 0},
                                            {207, GAME_KEY_ALL}, {300, GAME_KEY_UP}};
        for (size_t i = 0; i < 5; i++) {
            EXPECT_EQ(read.replay.changes[i].frame, expected[i].frame) << i;
            EXPECT_EQ(read.replay.changes[i].keys, expected[i].keys) << i;
        }
    }
}

// A line is at most 4096 bytes however the file arrives, so any input is read in bounded memory.
TEST(ReplayText, LinesAreBoundedWhateverThePieces)
{
    std::string longest = "#" + std::string(REPLAY_LINE_MAX - 1, 'x');
    struct Case {
        std::string body;
        int line;  // the body's line that is too long, or 0 when the body is read
    };
    const Case cases[] = {
        {"0 S\n" + longest + "\n7 L\n", 0},
        {"3 R" + std::string(REPLAY_LINE_MAX - 3, ' ') + "\n7 L\n", 0},
        {"0 S\n" + longest + "x\n7 L\n", 2},
        {"0 S\n" + longest + "x", 2},
        {"0 S\n" + std::string(1 << 20, '\0') + "x", 2},
        {std::string(3, '\n') + std::string(5000, ' ') + "\n", 4},
    };
    for (Kind kind : {AS_REPLAY, AS_KEYS_FILE}) {
        for (const Case &c : cases) {
            for (size_t piece : {(size_t)1, (size_t)7, (size_t)REPLAY_LINE_MAX, (size_t)1 << 20}) {
                Read read;
                ReadText(read, AsKind(kind, c.body), kind, piece);
                if (c.line == 0) {
                    ASSERT_TRUE(read.parsed) << read.error << " (pieces of " << piece << ")";
                    ASSERT_EQ(read.replay.changeCount, 2u);
                    EXPECT_EQ(read.replay.changes[1].frame, 7);
                    continue;
                }
                std::string expected = LinePrefix(kind, c.line) + " is too long (more than 4096 bytes), starting \"" +
                                       (c.body[4] == '#' ? "#xxx" : c.body[4] == '\0' ? "\\x00\\x00" : "   ");
                EXPECT_FALSE(read.parsed);
                EXPECT_EQ(read.error.substr(0, expected.size()), expected) << "(pieces of " << piece << ")";
                EXPECT_LT(read.error.size(), 4u * 60u + 100u);
            }
        }
    }
}

TEST(ReplayText, RefusesMalformedHeadersAndCutLinesNamingTheLine)
{
    struct Case {
        std::string text;
        const char *expected;
    };
    const Case cases[] = {
        {"", "replay line 1: not a replay: it is empty, or its first line is cut short"},
        {"vekmora replay 1", "replay line 1: not a replay"},
        {"vekmora keys 1\n", "replay line 1: not a replay: expected \"vekmora replay 1\", got \"vekmora keys 1\""},
        {"# comment\nvekmora replay 1\n", "replay line 1: not a replay"},
        {"vekmora replay 2\nseed 1\n",
         "replay line 1: a replay of version \"vekmora replay 2\"; this program reads version 1"},
        {"vekmora replay 1\n", "replay line 2: the replay ends before its seed line"},
        {"vekmora replay 1\nseed 4294967296\n",
         "replay line 2: expected \"seed S\" (S from 0 to 4294967295), got \"seed 4294967296\""},
        {"vekmora replay 1\nseed -1\n", "replay line 2: expected \"seed S\""},
        {"vekmora replay 1\n3 R\n", "replay line 2: expected \"seed S\""},
        {HEADER + "end 9 0000000000000000\nx", "replay line 4: \"x\" comes after the end line"},
        {HEADER + "end 9 0000000000000000\nx\n", "replay line 4: \"x\" comes after the end line"},
        {HEADER + "end 9 0000000000000000\nx" + std::string(9000, '\0'), "replay line 4: \"x\" comes after the end"},
    };
    for (const Case &c : cases) {
        Read read;
        ReadText(read, c.text);
        EXPECT_FALSE(read.parsed) << c.expected;
        EXPECT_EQ(read.error.find(c.expected), 0u) << "got \"" << read.error << "\" for " << c.expected;
    }
    Read seed;
    ReadText(seed, "vekmora replay 1\nseed 4294967295\n");
    EXPECT_TRUE(seed.parsed) << seed.error;
    EXPECT_EQ(seed.replay.seed, 4294967295u);
}

// A keys file is written by hand: its last line counts without a newline, where a replay's was cut short.
TEST(ReplayText, KeysFileReadsItsLastLineWithoutItsNewline)
{
    Read replay, keys, bad;
    ReadText(replay, HEADER + "0 S\n7 L", AS_REPLAY);
    ReadText(keys, "0 S\n7 L", AS_KEYS_FILE);
    ReadText(bad, "10 S\n9 L", AS_KEYS_FILE);
    ASSERT_TRUE(replay.parsed && keys.parsed) << replay.error << keys.error;
    EXPECT_EQ(replay.replay.changeCount, 1u);
    EXPECT_EQ(keys.replay.changeCount, 2u);
    EXPECT_FALSE(bad.parsed);
    EXPECT_EQ(bad.error, "keys file line 2: frame 9 does not come after frame 10");
}

// The simulator keeps only the changes and checks its run reaches, but holds all of them to the order.
TEST(ReplayText, KeysFileChangesPastTheRunAreCheckedNotKept)
{
    static ReplayReader reader;
    StartKeysReader(&reader, 100);
    char error[REPLAY_ERROR_SIZE] = "";
    std::string text = "0 S\n99 L\n100 R\ncheck 119 0000000000000000\n2000000000 -\n";
    ASSERT_TRUE(ReadReplay(&reader, text.data(), text.size(), error)) << error;
    EXPECT_EQ(reader.replay.changeCount, 2u);
    EXPECT_EQ(reader.replay.checkCount, 0u);
    text = "150 U\n";
    EXPECT_FALSE(ReadReplay(&reader, text.data(), text.size(), error));
    EXPECT_STREQ(error, "keys file line 6: frame 150 does not come after frame 2000000000");
    FreeReplay(&reader.replay);

    // lines are counted in 64 bits: past 2^31 lines the number in a message is still right
    StartKeysReader(&reader, 100);
    reader.lineNumber = 2147483647;
    EXPECT_FALSE(ReadReplay(&reader, "oops\n", 5, error));
    EXPECT_EQ(std::string(error).find("keys file line 2147483648: expected"), 0u) << error;
}

TEST(ReplayText, PlaybackHoldsTheKeysAndAsksForEachCheckAndTheEnd)
{
    Read read;
    ReadText(read, HEADER + "2 L\n4 -\n5 S\n6 R\ncheck 59 0000000000000001\nend 60 0000000000000002\n");
    ASSERT_TRUE(read.parsed) << read.error;
    ReplayPlayback playback = {};
    const uint8_t expected[8] = {0, 0, GAME_KEY_LEFT, GAME_KEY_LEFT, 0, GAME_KEY_SPACE, GAME_KEY_RIGHT, GAME_KEY_RIGHT};
    for (int32_t frame = 0; frame < 8; frame++)
        EXPECT_EQ(ReplayKeysAt(&read.replay, &playback, frame), expected[frame]) << frame;
    EXPECT_FALSE(ReplayWantsHash(&read.replay, &playback, 0));
    EXPECT_FALSE(ReplayWantsHash(&read.replay, &playback, 59));
    ASSERT_TRUE(ReplayWantsHash(&read.replay, &playback, 60));
    // frame 59's check and the end both fall after 60 frames: both must hold
    ReplayPlayback copy = playback;
    EXPECT_FALSE(ReplayHashMatches(&read.replay, &copy, 60, 1));
    EXPECT_FALSE(ReplayHashMatches(&read.replay, &playback, 60, 2));
}

// The words the window's caption and the simulator both say: other rules before anything else, then a
// desync at the last frame run, then verified or cut.
TEST(ReplayText, VerdictNamesHowThePlayingEnded)
{
    const uint32_t ours = GAME_RULES_VERSION;
    struct Case {
        uint32_t rules;
        bool ended;
        int32_t frames;
        int64_t desyncAfter;
        std::string said;
        ReplayOutcome outcome;
    };
    const Case cases[] = {
        {ours, true, 1394, -1, "replay verified: 1394 frames", REPLAY_VERIFIED},
        {ours, true, 0, -1, "replay verified: 0 frames", REPLAY_VERIFIED},
        {ours, true, 2147483647, -1, "replay verified: 2147483647 frames", REPLAY_VERIFIED},
        {ours, false, 206, -1, "replay cut at frame 206", REPLAY_CUT},
        {ours, false, 0, -1, "replay cut at frame 0", REPLAY_CUT},
        {ours, true, 1394, 1394, "desync at frame 1393", REPLAY_DESYNC},
        {ours, false, 206, 60, "desync at frame 59", REPLAY_DESYNC},
        {ours, true, 1394, 0, "desync before frame 0", REPLAY_DESYNC},
        {ours + 1, true, 1394, -1, "made with other rules: " + Rules(ours + 1) + ", this program plays " + Rules(ours),
         REPLAY_OTHER_RULES},
        {4294967295u, false, 60, 60, "made with other rules: 4294967295, this program plays " + Rules(ours),
         REPLAY_OTHER_RULES},
    };
    for (const Case &c : cases) {
        Replay replay = {};
        replay.rules = c.rules;
        replay.ended = c.ended;
        replay.frames = c.frames;
        char said[REPLAY_VERDICT_SIZE];
        EXPECT_EQ(ReplayVerdict(&replay, c.desyncAfter, said), c.outcome) << c.said;
        EXPECT_EQ(said, c.said);
        EXPECT_EQ(ReplayRulesDiffer(&replay), c.outcome == REPLAY_OTHER_RULES) << c.said;
    }
}

// The hash's bytes are laid out as the reader of a replay works them out, whatever the build: FNV-1a 64
// over the generator, the five counters, the player, 64 shots, 64 enemies (x, y, aux, baseY, hp as
// little-endian 32-bit values, alive as a byte), the 64 behaviours' numbers and gameStarted.
TEST(StateHash, IsFnv1aOverTheStateInItsOrder)
{
    memset(&player, 0, sizeof player);
    memset(shots, 0, sizeof shots);
    memset(enemies, 0, sizeof enemies);
    memset(behaviours, 0, sizeof behaviours);
    frameCount = level = kills = shotCursor = enemyCursor = 0;
    gameStarted = false;
    // The seed is the generator's state, so it has to be zero as well. The total is 4 bytes of
    // generator, 20 of counters, 129 entities of 21, 64 behaviours and 1 for gameStarted: 2798.
    SeedRandom(0);
    // 2798 zero bytes
    EXPECT_EQ(GameStateHash(), 0xd991833df935c85dull);

    SeedRandom(1);
    frameCount = 60;
    level = 2;
    // Negative values take part too; as a 32-bit value, -1 is four 0xff bytes.
    kills = -1;
    shotCursor = 5;
    enemyCursor = 4;
    player = {40, 240, 0, 0, 0, true};
    // The last slot, so a hash that stopped short of the array's end would differ.
    shots[63] = {74, 240, 8, 0, 0, true};
    enemies[3] = {600, 100, -2, 100, 3, true};
    behaviours[3] = BehaveOrbit;
    gameStarted = true;
    EXPECT_EQ(GameStateHash(), 0x77e203a47b5c8e69ull);

    // a dead slot's fields count, and a behaviour counts by its kind
    uint64_t before = GameStateHash();
    enemies[40].hp = 1;
    EXPECT_NE(GameStateHash(), before);
    // Put back, so that the next comparison depends on the behaviour alone.
    enemies[40].hp = 0;
    behaviours[3] = BehaveWrap;
    EXPECT_NE(GameStateHash(), before);
}

}  // namespace
