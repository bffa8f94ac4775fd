// The controls text as a table of texts: the layout each gives and the problems of its bad lines, every
// key and pad control by its name, the window's own keys, presets before lines, and the limits (a line too
// long, NUL and other bytes, a text too large, a text in pieces).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "applib/controls.h"
#include "base/program_options.h"
#include "platform/key_list.h"

namespace {

// The layout with no file, written out: the arrows and space, the D-pad and the left stick, A and the right
// trigger.
const char *const DEFAULT_LINES[] = {
    "left = Left pad:dpad-left pad:left-stick-left",
    "right = Right pad:dpad-right pad:left-stick-right",
    "up = Up pad:dpad-up pad:left-stick-up",
    "down = Down pad:dpad-down pad:left-stick-down",
    "fire = Space pad:a pad:right-trigger",
    "fire-toggle = no",
};

// The defaults' text with the lines given in place of the defaults' lines of the same setting.
std::string LayoutWith(const std::vector<std::string> &changed)
{
    // The result keeps the order of DEFAULT_LINES whatever the order of changed, since it is
    // compared as one text with what ControlsLayoutText writes. A change whose setting is no
    // default's is dropped without a word, so a misspelt setting in a case shows up only as a
    // layout that does not match.
    std::string text;
    for (const char *line : DEFAULT_LINES) {
        // Cut before " = " and compared whole below, so a change of "fire" leaves the
        // "fire-toggle" line alone. With {"fire = J pad:a"} the fifth line becomes that text and
        // the other five stay as they are.
        std::string setting = std::string(line).substr(0, std::string(line).find(" = "));
        std::string shown = line;
        for (const std::string &change : changed)
            if (change.substr(0, change.find(" = ")) == setting)
                shown = change;
        // Each line ends in a newline, the last one too; the name tests search for "\nfire =
        // ...\n" and count on lines closed like this.
        text += shown + "\n";
    }
    return text;
}

// What one reading leaves behind, copied out of the reader: the layout as text, the problems as
// text with one to a line (empty when there are none), and the layout's own record.
struct Read {
    std::string layout;
    std::string problems;
    ControlsLayout record;
};

// The text read in pieces of at most piece bytes (0: whole), for the build.
Read ReadText(const std::string &text, unsigned build = OPTION_LINUX, size_t piece = 0)
{
    // One reader serves every call, so BeginControls has to come first each time to clear what the
    // text before left in it. Results are copied into Read for the same reason: the next call
    // overwrites the reader, and the test of the cases holds two results side by side.
    static ControlsReader reader;
    BeginControls(&reader, build);
    // The extra byte keeps the step above zero and lets a whole text go in with a single call. An
    // empty text makes no call at all, so the case "nothing" checks BeginControls and
    // FinishControls on their own.
    size_t step = piece ? piece : text.size() + 1;
    // The last piece is cut to what remains: 17 bytes in pieces of 7 go in as 7, 7 and 3. Pointer
    // and length are passed rather than a C string, so a NUL in the text reaches the reader like
    // any other byte.
    for (size_t at = 0; at < text.size(); at += step)
        ReadControls(&reader, text.data() + at, std::min(step, text.size() - at));
    // Must come before the layout and the problems are taken: a last line without its newline is
    // known to be complete only here, as in "up = W\nfire = J", where fire would otherwise keep
    // its default.
    FinishControls(&reader);
    Read read;
    char layout[CONTROLS_TEXT_SIZE];
    ControlsLayoutText(reader.layout, layout, sizeof layout);
    read.layout = layout;
    char problems[CONTROLS_PROBLEMS_SIZE];
    ControlsProblems(&reader, problems, sizeof problems);
    read.problems = problems;
    read.record = reader.layout;
    return read;
}

// One row of the table: a text, the build it is read for, and what must come out. The fields are
// filled by position, so their order here is the order in every row.
struct TextCase {
    const char *what;
    // A std::string, not a char pointer, so that a row can hold a NUL byte by giving the length
    // with the literal.
    std::string text;
    // The settings that differ from the defaults, as the layout's text shows them.
    std::vector<std::string> layout;
    // The whole expected text, not a part of it: problems are parted by newlines with none after
    // the last, and an empty string means that no line may be refused. Lines that begin "line N: "
    // get their numbers from Numbered.
    std::string problems;
    // Last and with a default, so rows leave it out unless the build matters: F can be given to
    // fire on Linux but is refused in the browser.
    unsigned build = OPTION_LINUX;
};

// Builds the texts that reach the limits. A count of zero gives an empty text.
std::string Repeated(const std::string &line, int count)
{
    std::string text;
    for (int i = 0; i < count; i++)
        text += line;
    return text;
}

const TextCase TEXT_CASES[] = {
    {"nothing", "", {}, ""},
    {"comments, blank lines, spaces, CR LF", "# my controls\r\n\r\n   \t\n  # indented\n", {}, ""},
    {"fire on J and right on D", "fire = J\nright = D\n",
     {"fire = J pad:a pad:right-trigger", "right = D pad:dpad-right pad:left-stick-right"}, ""},
    {"any case and spacing", "  FIRE=j\t# a comment after it\nRight   =   d", {"fire = J pad:a pad:right-trigger",
                                                                            "right = D pad:dpad-right pad:left-stick-right"},
     ""},
    {"names of two words among others", "left = Keypad 4 Left Shift A keypad 8\n",
     {"left = Keypad 4 Left Shift A Keypad 8 pad:dpad-left pad:left-stick-left"}, ""},
    {"signs", "up = ; ' , . /\ndown = \\ ` [ ] - =\n",
     {"up = ; ' , . / pad:dpad-up pad:left-stick-up", "down = \\ ` [ ] - = pad:dpad-down pad:left-stick-down"}, ""},
    {"a line of pad controls keeps the keys", "fire = pad:x PAD:Left-Trigger\n",
     {"fire = Space pad:x pad:left-trigger"}, ""},
    {"keys and pad controls on one line", "up = W pad:y\n", {"up = W pad:y"}, ""},
    {"a key of the defaults moves", "fire = Up\n",
     {"up = pad:dpad-up pad:left-stick-up # no key", "fire = Up pad:a pad:right-trigger"},
     ""},
    {"a pad control of the defaults moves", "fire = pad:dpad-up\n",
     {"up = Up pad:left-stick-up", "fire = Space pad:dpad-up"}, ""},
    {"left and right swapped", "left = Right\nright = Left\n",
     {"left = Right pad:dpad-left pad:left-stick-left", "right = Left pad:dpad-right pad:left-stick-right"}, ""},
    {"a name twice is once", "fire = J j pad:a pad:A\n", {"fire = J pad:a"}, ""},
    {"everything moved off an action", "up = Left pad:dpad-left pad:left-stick-left\n",
     {"left = # nothing", "up = Left pad:dpad-left pad:left-stick-left"}, ""},
    {"the toggle", "fire-toggle = yes\n", {"fire-toggle = yes"}, ""},
    {"the toggle said no", "fire-toggle = NO\n", {}, ""},
    {"wasd", "preset = wasd\n",
     {"left = A pad:dpad-left pad:left-stick-left", "right = D pad:dpad-right pad:left-stick-right",
      "up = W pad:dpad-up pad:left-stick-up", "down = S pad:dpad-down pad:left-stick-down"},
     ""},
    {"left-hand", "preset = Left-Hand\n",
     {"left = A pad:dpad-left pad:left-stick-left", "right = D pad:dpad-right pad:left-stick-right",
      "up = W pad:dpad-up pad:left-stick-up", "down = S pad:dpad-down pad:left-stick-down",
      "fire = Space Left Shift pad:a pad:right-trigger"},
     ""},
    {"right-hand", "preset = right-hand\n",
     {"left = J pad:dpad-left pad:left-stick-left", "right = L pad:dpad-right pad:left-stick-right",
      "up = I pad:dpad-up pad:left-stick-up", "down = K pad:dpad-down pad:left-stick-down",
      "fire = Space ; pad:a pad:right-trigger"},
     ""},
    {"a preset, then lines over it", "# one hand\npreset = right-hand\nfire = Return\nleft = L\n",
     {"left = L pad:dpad-left pad:left-stick-left", "right = pad:dpad-right pad:left-stick-right # no key",
      "up = I pad:dpad-up pad:left-stick-up", "down = K pad:dpad-down pad:left-stick-down",
      "fire = Return pad:a pad:right-trigger"},
     ""},
    {"the toggle before the preset stays", "fire-toggle = yes\npreset = wasd\n",
     {"left = A pad:dpad-left pad:left-stick-left", "right = D pad:dpad-right pad:left-stick-right",
      "up = W pad:dpad-up pad:left-stick-up", "down = S pad:dpad-down pad:left-stick-down", "fire-toggle = yes"},
     ""},
    {"F is a key on the desktop", "fire = F\n", {"fire = F pad:a pad:right-trigger"}, ""},

    // bad lines: said with their number, left out whole; the rest is read
    {"an unknown action", "jump = K\nfire = J\n", {"fire = J pad:a pad:right-trigger"},
     "line 1: unknown action \"jump\" (the actions are left, right, up, down and fire; the settings fire-toggle "
     "and preset); the line is left out"},
    {"an unknown key spoils its line", "fire = J Foo\n", {}, "line 1: unknown key \"Foo\"; the line is left out"},
    {"half a name", "fire = Keypad\n", {}, "line 1: unknown key \"Keypad\"; the line is left out"},
    {"an unknown pad control", "\nfire = pad:z\n", {}, "line 2: unknown pad control \"pad:z\"; the line is left out"},
    {"no equals sign", "fire J\n", {},
     "line 1: is not \"ACTION = KEYS\", \"fire-toggle = yes\" or \"preset = NAME\"; the line is left out"},
    {"no key", "fire =   # none\n", {}, "line 1: names no key; the line is left out"},
    {"a key two lines give", "fire = J\nup = W J\n", {"fire = J pad:a pad:right-trigger"},
     "line 2: J is given to fire on line 1 already; the line is left out"},
    {"a pad control two lines give", "left = pad:x\nright = pad:b pad:x\n", {"left = Left pad:x"},
     "line 2: pad:x is given to left on line 1 already; the line is left out"},
    {"an action twice", "fire = J\nfire = K\n", {"fire = J pad:a pad:right-trigger"},
     "line 2: fire is set on line 1 already; the line is left out"},
    {"too many keys", "fire = A B C D E G H I J\n", {}, "line 1: more than 8 keys for one action; the line is left out"},
    {"eight keys are not too many", "fire = A B C D E G H I\n", {"fire = A B C D E G H I pad:a pad:right-trigger"}, ""},
    {"too many pad controls", "fire = pad:a pad:b pad:x pad:y pad:start pad:back pad:left-thumb pad:right-thumb pad:dpad-up\n",
     {}, "line 1: more than 8 pad controls for one action; the line is left out"},
    {"a preset after an action's line", "fire = J\npreset = wasd\n", {"fire = J pad:a pad:right-trigger"},
     "line 2: a preset comes before the actions' lines (line 1 sets fire); the line is left out"},
    {"two presets", "preset = wasd\npreset = left-hand\n",
     {"left = A pad:dpad-left pad:left-stick-left", "right = D pad:dpad-right pad:left-stick-right",
      "up = W pad:dpad-up pad:left-stick-up", "down = S pad:dpad-down pad:left-stick-down"},
     "line 2: the preset is chosen on line 1 already; the line is left out"},
    {"an unknown preset", "preset = one-hand\n", {},
     "line 1: unknown preset \"one-hand\" (the presets are wasd, left-hand and right-hand); the line is left out"},
    {"the toggle neither yes nor no", "fire-toggle = on\n", {},
     "line 1: fire-toggle wants yes or no, not \"on\"; the line is left out"},
    {"the toggle twice", "fire-toggle = yes\nfire-toggle = no\n", {"fire-toggle = yes"},
     "line 2: fire-toggle is set on line 1 already; the line is left out"},
    {"a word quoted is cut short", "fire = " + std::string(100, 'x') + "\n", {},
     "line 1: unknown key \"" + std::string(40, 'x') + "\"; the line is left out"},

    // the window's own keys
    {"P", "fire = P\n", {},
     "line 1: P is the window's own key (P and Pause pause the game): no action can take it; the line is left out"},
    {"Pause", "up = pause\n", {},
     "line 1: Pause is the window's own key (P and Pause pause the game): no action can take it; the line is left out"},
    {"F9, kept for clips", "fire = F9\n", {},
     "line 1: F9 is the window's own key (F9 is kept for the clips of a run): no action can take it; the line is "
     "left out"},
    {"F10", "fire = F10\n", {},
     "line 1: F10 is the window's own key (F10 opens the window's menu on Windows): no action can take it; the "
     "line is left out"},
    {"F11", "fire = J F11\n", {},
     "line 1: F11 is the window's own key (F11 and Alt+Enter switch fullscreen): no action can take it; the line "
     "is left out"},
    {"Escape", "fire = Escape\n", {},
     "line 1: Escape is the window's own key (Esc leaves fullscreen): no action can take it; the line is left out"},
    {"the Alt keys", "fire = Left Alt\nup = Right Alt\n", {},
     "line 1: Left Alt is the window's own key (F11 and Alt+Enter switch fullscreen, and Alt opens the window's "
     "menu on Windows): no action can take it; the line is left out\n"
     "line 2: Right Alt is the window's own key (F11 and Alt+Enter switch fullscreen, and Alt opens the window's "
     "menu on Windows): no action can take it; the line is left out"},
    {"F in the browser", "fire = F\n", {},
     "line 1: F is the window's own key (F switches fullscreen in the browser): no action can take it; the line is "
     "left out",
     OPTION_BROWSER},

    // limits and bytes
    {"a line too long, then a good one", "# " + std::string(CONTROLS_LINE_MAX, '-') + "\nfire = J\n",
     {"fire = J pad:a pad:right-trigger"}, "line 1: is longer than 200 bytes; the line is left out"},
    {"a line as long as may be", "fire = J #" + std::string(CONTROLS_LINE_MAX - 10, '-') + "\n",
     {"fire = J pad:a pad:right-trigger"}, ""},
    {"a NUL byte", std::string("fire = J\0K\nup = W\n", 17), {"up = W pad:dpad-up pad:left-stick-up"},
     "line 1: holds a byte that is not printable ASCII (\\x00); the line is left out"},
    {"a NUL byte in a comment", std::string("fire = J # \0\n", 13), {"fire = J pad:a pad:right-trigger"}, ""},
    {"UTF-8 in a comment, and not in a name", "# flèche\nfire = fl\xC3\xA8" "che\n", {},
     "line 2: holds a byte that is not printable ASCII (\\xC3); the line is left out"},
    {"escape sequences", "fire = \x1b[2J\n", {},
     "line 1: holds a byte that is not printable ASCII (\\x1B); the line is left out"},
    {"a byte order mark first", "\xEF\xBB\xBF" "fire = J\n", {"fire = J pad:a pad:right-trigger"}, ""},
    {"a byte order mark later is a byte", "\n\xEF\xBB\xBF" "fire = J\n", {},
     "line 2: holds a byte that is not printable ASCII (\\xEF); the line is left out"},
    {"the last line without its newline", "up = W\nfire = J", {"up = W pad:dpad-up pad:left-stick-up",
                                                            "fire = J pad:a pad:right-trigger"},
     ""},
    {"a CR alone ends no line", "fire = J\rup = W\n", {},
     "line 1: holds a byte that is not printable ASCII (\\x0D); the line is left out"},
    {"a text past the limit", Repeated("# comment\n", CONTROLS_TEXT_MAX / 10) + "fire = J\n", {},
     "line 6554: the text goes on past 64 KiB: this line and the rest are left out"},
    {"a text just at the limit", Repeated("#\n", CONTROLS_TEXT_MAX / 2 - 4) + "up=W\n", {"up = W pad:dpad-up pad:left-stick-up"},
     ""},
    {"more bad lines than are said", Repeated("jump = K\n", 12) + "fire = J\n", {"fire = J pad:a pad:right-trigger"},
     Repeated("line N: unknown action \"jump\" (the actions are left, right, up, down and fire; the settings "
              "fire-toggle and preset); the line is left out\n",
              10) +
         "and 2 more bad lines"},
};

// "line N: " of expected problems that repeat one line stands for each line's number in turn.
std::string Numbered(const std::string &problems)
{
    std::string out;
    int number = 0;
    size_t at = 0;
    while (at < problems.size()) {
        size_t end = problems.find('\n', at);
        std::string line = problems.substr(at, end == std::string::npos ? std::string::npos : end - at);
        // rfind from position 0 can match only at the start of the line, so the same words further
        // in are left alone. The placeholder is 8 bytes long, which is what substr(8) cuts away.
        if (line.rfind("line N: ", 0) == 0)
            line = "line " + std::to_string(++number) + ": " + line.substr(8);
        out += line;
        // A last line without a newline gets none added, because the comparison with the reader's
        // problems is exact.
        if (end == std::string::npos)
            break;
        out += "\n";
        at = end + 1;
    }
    return out;
}

// Holds nothing of its own; it ties the tests below to a TextCase, which GetParam returns, so each
// row runs and fails as a test by itself.
class TextCases : public ::testing::TestWithParam<TextCase> {};

// Reads the row's text three ways: whole against the expectation, in pieces against the whole
// reading, and then the layout it gave as a new text.
TEST_P(TextCases, GiveTheirLayoutAndProblems)
{
    const TextCase &c = GetParam();
    Read whole = ReadText(c.text, c.build);
    EXPECT_EQ(whole.layout, LayoutWith(c.layout));
    EXPECT_EQ(whole.problems, Numbered(c.problems));
    // the same in pieces, down to a byte at a time
    for (size_t piece : {1, 7, 4096}) {
        // Pieces of one byte part every CR from its LF and split the byte order mark and the
        // two-word names; pieces of 7 end at shifting places in the lines; 4096 matters only for
        // the long texts of the limits.
        Read pieces = ReadText(c.text, c.build, piece);
        EXPECT_EQ(pieces.layout, whole.layout) << "in pieces of " << piece;
        EXPECT_EQ(pieces.problems, whole.problems) << "in pieces of " << piece;
    }
    // the layout's text reads back as the layout, without a problem, unless an action is left without keys
    // (which only a comment can say)
    if (whole.layout.find(" # no") == std::string::npos) {
        // Layouts with " # no" are passed over, which covers both "# no key" and "# nothing". Read
        // back, "right = pad:dpad-right # no key" would be a line of pad controls only and keep
        // the default key Right, and "left = # nothing" would be refused for naming no key.
        Read again = ReadText(whole.layout, c.build);
        EXPECT_EQ(again.layout, whole.layout);
        EXPECT_EQ(again.problems, "");
    }
}
// The suite runs over the whole array, so a row added to TEXT_CASES is tested with no other
// change.
INSTANTIATE_TEST_SUITE_P(Cases, TextCases, ::testing::ValuesIn(TEXT_CASES));

// Every key of the list reads by its name as that key, alone and after another key of two words, unless it
// is the window's; every pad control by its name.
TEST(ControlsNames, EveryKeyAndPadControlReadsByItsName)
{
    // Written out here instead of taken from the code under test, so a key that becomes reserved,
    // or stops being so, fails the test until this list agrees. F is not in it because the texts
    // below are read for Linux.
    const std::string WINDOWS_OWN[] = {"P", "Pause", "F9", "F10", "F11", "Escape", "Left Alt", "Right Alt"};
    int named = 0;
    for (const KeyEntry &key : KEY_LIST) {
        if (!key.name)
            continue;
        // Counted before the window's keys are set aside, so the total checked at the end includes
        // them.
        named++;
        std::string name = key.name;
        bool own = std::find(std::begin(WINDOWS_OWN), std::end(WINDOWS_OWN), name) != std::end(WINDOWS_OWN);
        // after a key of two words, so that neither swallows the other
        Read read = ReadText("fire = Keypad 1 " + name + "\n");
        if (own) {
            EXPECT_NE(read.problems.find(name + " is the window's own key"), std::string::npos) << read.problems;
            continue;
        }
        // Keypad 1 itself stands on the line twice, and a name given twice is kept once.
        std::string keys = name == "Keypad 1" ? "Keypad 1" : "Keypad 1 " + name;
        // The newlines at both ends and the default pad controls make this a match of the entire
        // fire line, so a key missing, doubled or read as another cannot slip by.
        EXPECT_NE(read.layout.find("\nfire = " + keys + " pad:a pad:right-trigger\n"), std::string::npos)
            << name << ": " << read.layout;
        EXPECT_EQ(read.problems, "") << name;
    }
    // Keeps the test from passing on a list that is empty or has lost its names, where the loop
    // would check next to nothing.
    EXPECT_GE(named, 90);
    for (int i = 0; i < PAD_CONTROL_COUNT; i++) {
        std::string name = PAD_CONTROLS[i].name;
        Read read = ReadText("down = " + name + "\n");
        // A line of pad controls alone keeps the action's key, hence Down before the name, while
        // both default pad controls of down give way to the one named.
        EXPECT_NE(read.layout.find("\ndown = Down " + name + "\n"), std::string::npos) << read.layout;
        EXPECT_EQ(read.problems, "") << name;
    }
}

// Any bytes at all: every single byte value on a line of its own and inside a name, and a long text of
// them, read without a fault (the sanitizers watch) and leave a layout that reads back.
TEST(ControlsNames, AnyBytes)
{
    std::string text;
    for (int byte = 0; byte < 256; byte++) {
        // Bytes 0 to 8 spoil their line; byte 9 is a tab, so its line is the first good one and
        // sets fire to J. Later lines for fire are refused, as it is set already.
        text += "fire = J";
        text += (char)byte;
        text += "\n";
        text += (char)byte;
        text += "\n";
    }
    // A fixed seed gives the same bytes on each run, so a failure can be repeated.
    uint32_t state = 12345;
    for (int i = 0; i < 200000; i++) {
        state = state * 1103515245u + 12345u;
        // The top byte is taken because the low bits of such a generator repeat after very few
        // steps. The 200000 bytes also carry the text far past 64 KiB, so the reader meets its
        // size limit in the middle of noise.
        text += (char)(state >> 24);
    }
    Read read = ReadText(text);
    EXPECT_NE(read.problems, "");
    // Equality can be asked for here because no action loses its keys: fire has J, and the others
    // keep their defaults.
    EXPECT_EQ(ReadText(read.layout).layout, read.layout);
}

}
