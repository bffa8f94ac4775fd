// The replay file's lines and reader, and the state hash the checks hold.
#include <gtest/gtest.h>
#include <string.h>

#include <string>

#include "applib/game_keys.h"
#include "applib/replay_text.h"
#include "applib/state_hash.h"
#include "game/game.h"

namespace {

// Checks the replay text format from both sides, then the hash that its check and end lines carry.
// The writer's functions are held to exact lines; for the reader, a whole text is read and
// finished in one go, and the outcome, message and parsed replay come back together. Accepted
// replays are tested for their contents, for where a cut one stops, and for the keys and hash
// checks that playback draws from them. Whoever receives a parsed replay has to free it, even
// after a refusal. The hash test works on the game's global state, so it resets that first.
struct Read {
    bool parsed;
    std::string error;
    Replay replay;
};

// The whole text in one piece, then a line cut short at its end when asked.
Read ReadText(const std::string &text)
{
    // Being static, the reader keeps its contents between calls, so it is cleared before each
    // text. Clearing releases nothing: by then the previous replay is its caller's to free.
    static ReplayReader reader;
    memset(&reader, 0, sizeof reader);
    char error[REPLAY_ERROR_SIZE] = "";
    Read read;
    // FinishReplay runs only when the whole text was accepted, so a refusal while reading keeps
    // its own message.
    read.parsed = ReadReplay(&reader, text.data(), text.size(), error) && FinishReplay(&reader, error);
    read.error = error;
    // A plain struct copy: whatever the replay points to stays shared with the static reader until
    // the caller's FreeReplay.
    read.replay = reader.replay;
    return read;
}

const std::string HEADER = "vekmora replay 1\nseed 7\n";

// The seed, keys and end lines are tried with their highest numbers, which also shows that they
// fit the buffer. A keys line stops at frame 2147483646 because frame F needs F + 1 frames, and
// the end line counts at most 2147483647.
TEST(ReplayText, WriterLinesAreTheFormat)
{
    char line[REPLAY_WRITTEN_LINE_SIZE];
    ReplayHeaderLines(4294967295u, line);
    EXPECT_STREQ(line, "vekmora replay 1\nseed 4294967295\n");
    ReplayKeysLine(2147483646, GAME_KEY_ALL, line);
    EXPECT_STREQ(line, "2147483646 LRUDS\n");
    ReplayKeysLine(0, 0, line);
    EXPECT_STREQ(line, "0 -\n");
    // Letters come out in the order L, R, U, D, S, so space and up together give "US".
    ReplayKeysLine(12, GAME_KEY_SPACE | GAME_KEY_UP, line);
    EXPECT_STREQ(line, "12 US\n");
    ReplayCheckLine(59, 0x0123456789abcdefull, line);
    EXPECT_STREQ(line, "check 59 0123456789abcdef\n");
    ReplayEndLine(2147483647, 0xffffffffffffffffull, line);
    EXPECT_STREQ(line, "end 2147483647 ffffffffffffffff\n");
}

TEST(ReplayText, ReadsWhatTheWriterWrites)
{
    // The reader takes more than the writer produces: comments, blank lines, letters in another
    // order, upper-case hash digits and a carriage return before the newline. Check 59 is for the
    // state after 60 frames, so the change at frame 60 follows it, and end 61 covers frames 0 to
    // 60.
    Read read = ReadText(HEADER + "# a comment\n\n3 R\n10 SR\ncheck 59 00000000000000AB\n60 -\r\nend 61 ffffffffffffffff\n");
    ASSERT_TRUE(read.parsed) << read.error;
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
    FreeReplay(&read.replay);
}

// Without its end line a replay is cut: it reaches as far as its last whole keys or check line, and a
// line the file ends inside is left out.
TEST(ReplayText, CutReplayReachesItsLastWholeLine)
{
    struct Case {
        const char *body;
        int32_t frames;
    };
    // A line for frame F reaches F + 1 frames: "5 L" gives 6, check 59 gives 60, "70 R" gives 71.
    // Without its newline "70 R" does not count, so the replay falls back to the check's 60.
    const Case cases[] = {
        {"", 0},
        {"5 L\n", 6},
        {"5 L\ncheck 59 0000000000000000\n", 60},
        {"5 L\ncheck 59 0000000000000000\n70 R\n", 71},
        {"5 L\ncheck 59 0000000000000000\n70 R", 60},
        {"5 L\ncheck 59 0000000000000000\nend 60 00000", 60},
        {"5 L\ncheck 59 00000000000000", 6},
    };
    for (const Case &c : cases) {
        Read read = ReadText(HEADER + c.body);
        ASSERT_TRUE(read.parsed) << c.body << ": " << read.error;
        EXPECT_FALSE(read.replay.ended) << c.body;
        EXPECT_EQ(read.replay.frames, c.frames) << c.body;
        FreeReplay(&read.replay);
    }
}

TEST(ReplayText, RefusesMalformedReplaysNamingTheLine)
{
    struct Case {
        // A std::string, because one case holds a zero byte that would end a C string early.
        std::string text;
        const char *expected;
    };
    // Frames must rise across keys and check lines together. Check 59 already covers frame 59, so
    // "59 L" after it is refused, and so is "9 L" before "end 9", whose run has only frames 0 to
    // 8. An unfinished last line is not always dropped: it is still refused when it is the first
    // line, when it passes 4096 bytes, or when it follows the end line.
    const Case cases[] = {
        {"", "replay line 1: not a replay"},
        {"vekmora replay 1", "replay line 1: not a replay"},
        {"vekmora keys 1\n", "replay line 1: not a replay: expected \"vekmora replay 1\", got \"vekmora keys 1\""},
        {"# comment\nvekmora replay 1\n", "replay line 1: not a replay"},
        {"vekmora replay 2\nseed 1\n", "replay line 1: a replay of version \"vekmora replay 2\""},
        {"vekmora replay 1\n", "replay line 2: the replay ends before its seed line"},
        {"vekmora replay 1\nseed 4294967296\n", "replay line 2: expected \"seed S\""},
        {"vekmora replay 1\nseed -1\n", "replay line 2: expected \"seed S\""},
        {"vekmora replay 1\n3 R\n", "replay line 2: expected \"seed S\""},
        {HEADER + "3 Q\n", "replay line 3: keys \"Q\" are not letters"},
        {HEADER + "3 RR\n", "replay line 3: keys \"RR\""},
        {HEADER + "3 R S\n", "replay line 3: expected \"FRAME KEYS\""},
        {HEADER + "3\n", "replay line 3: expected \"FRAME KEYS\""},
        {HEADER + "2147483647 R\n", "replay line 3: frame \"2147483647\" is not a whole number"},
        {HEADER + "99999999999999999999999 R\n", "replay line 3: frame \"99999999999999999999999\""},
        {HEADER + "-1 R\n", "replay line 3: frame \"-1\""},
        {HEADER + "5 R\n5 L\n", "replay line 4: frame 5 comes after a later frame's line"},
        {HEADER + "5 R\n4 L\n", "replay line 4: frame 4 comes after"},
        {HEADER + "check 59 0000000000000000\n59 L\n", "replay line 4: frame 59 comes after"},
        {HEADER + "60 L\ncheck 59 0000000000000000\n", "replay line 4: check of frame 59 comes after"},
        {HEADER + "check 119 0000000000000000\ncheck 59 0000000000000000\n", "replay line 4: check of frame 59 comes after"},
        {HEADER + "check 59 0000000000000000\ncheck 59 0000000000000000\n", "replay line 4: check of frame 59 comes after"},
        {HEADER + "check 60 0000000000000000\n", "replay line 3: check of frame 60: checks follow frames 59, 119"},
        {HEADER + "check 59 000000000000000\n", "replay line 3: hash \"000000000000000\" is not 16"},
        {HEADER + "check 59 000000000000000g\n", "replay line 3: hash \"000000000000000g\""},
        {HEADER + "check 59\n", "replay line 3: expected \"check FRAME HASH\""},
        {HEADER + "end 2147483648 0000000000000000\n", "replay line 3: frames \"2147483648\""},
        {HEADER + "9 L\nend 9 0000000000000000\n", "replay line 4: the end after 9 frames comes after"},
        {HEADER + "end 9 0000000000000000\n10 L\n", "replay line 4: \"10 L\" comes after the end line"},
        {HEADER + "end 9 0000000000000000\nend 9 0000000000000000\n", "replay line 4: \"end 9"},
        {HEADER + "end 9 0000000000000000\nx", "replay line 4: comes after the end line"},
        {HEADER + std::string("3 R\0\n", 5), "replay line 3: holds a zero byte"},
        {HEADER + std::string(4097, 'x'), "replay line 3: is too long (more than 4096 bytes), starting \"xxxx"},
        {HEADER + "3 R\n" + std::string(4097, '\n').replace(0, 4097, 4097, 'y') + "\n", "replay line 4: is too long"},
    };
    for (const Case &c : cases) {
        Read read = ReadText(c.text);
        EXPECT_FALSE(read.parsed) << c.expected;
        // Position 0 means the message has to start with the expected text; what follows it is
        // left open.
        EXPECT_EQ(read.error.find(c.expected), 0u) << "got \"" << read.error << "\" for " << c.expected;
        // Even a line of 4097 bytes is quoted only in part, so the message stays short.
        EXPECT_LE(read.error.size(), 300u);
        // A refused replay can still hold the changes read before the bad line.
        FreeReplay(&read.replay);
    }
    // the longest line that is allowed
    Read longest = ReadText(HEADER + "3 R" + std::string(4093, ' ') + "\n");
    // "3 R" and 4093 spaces make exactly 4096 bytes, so the newline is not counted and trailing
    // spaces are accepted.
    EXPECT_TRUE(longest.parsed) << longest.error;
    FreeReplay(&longest.replay);
}

TEST(ReplayText, PlaybackHoldsTheKeysAndAsksForEachCheckAndTheEnd)
{
    Read read = ReadText(HEADER + "2 L\n4 -\ncheck 59 0000000000000001\nend 60 0000000000000002\n");
    ASSERT_TRUE(read.parsed) << read.error;
    ReplayPlayback playback = {};
    const uint8_t expected[6] = {0, 0, GAME_KEY_LEFT, GAME_KEY_LEFT, 0, 0};
    // Frames are asked for in rising order, with the one playback carrying the position along. No
    // keys are held before the first line at frame 2.
    for (int32_t frame = 0; frame < 6; frame++)
        EXPECT_EQ(ReplayKeysAt(&read.replay, &playback, frame), expected[frame]) << frame;
    // The number passed is how many frames have run, not a frame's index: the check of frame 59 is
    // due at 60, not at 59.
    EXPECT_FALSE(ReplayWantsHash(&read.replay, &playback, 0));
    EXPECT_FALSE(ReplayWantsHash(&read.replay, &playback, 59));
    ASSERT_TRUE(ReplayWantsHash(&read.replay, &playback, 60));
    // frame 59's check and the end both fall after 60 frames: both must hold
    ReplayPlayback copy = playback;
    // Hash 1 satisfies the check but not the end, and hash 2 the end but not the check. The copy
    // lets both calls start from the same position.
    EXPECT_FALSE(ReplayHashMatches(&read.replay, &copy, 60, 1));
    EXPECT_FALSE(ReplayHashMatches(&read.replay, &playback, 60, 2));
    FreeReplay(&read.replay);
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
