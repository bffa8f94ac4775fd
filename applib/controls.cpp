// The controls' layouts (the defaults, the presets) and the reading of a controls text into one: lines
// "ACTION = KEY [KEY...]", "fire-toggle = yes", "preset = NAME", comments after "#".
#include "applib/controls.h"

#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#include "base/program_options.h"
#include "platform/key_list.h"
#include "platform/win32.h"

enum {
    KEY_COUNT = (int)(sizeof KEY_LIST / sizeof KEY_LIST[0]),
    // A word of a line quoted in a problem is cut to this many bytes.
    QUOTED_MAX = 40,
};
static_assert(KEY_COUNT <= 256 && PAD_CONTROL_COUNT <= 256, "a layout holds the indexes in bytes");

// The actions' names in GAME_KEY_ bit order.
static const char *const ACTION_NAMES[GAME_KEY_COUNT] = {"left", "right", "up", "down", "fire"};

// The layout without a file, as a controls text read from an empty layout.
static const char DEFAULT_TEXT[] = "left = Left pad:dpad-left pad:left-stick-left\n"
                                   "right = Right pad:dpad-right pad:left-stick-right\n"
                                   "up = Up pad:dpad-up pad:left-stick-up\n"
                                   "down = Down pad:dpad-down pad:left-stick-down\n"
                                   "fire = Space pad:a pad:right-trigger\n";

// A preset: its keys, read over the defaults (so the pads keep theirs), before the file's own lines.
static const struct Preset {
    const char *name;
    const char *text;
} PRESETS[] = {
    // The left hand on W A S D, the right one free; the thumb fires.
    {"wasd", "left = A\nright = D\nup = W\ndown = S\nfire = Space\n"},
    // One hand, the left: W A S D, and fire under the thumb (Space) or the little finger (Left Shift).
    {"left-hand", "left = A\nright = D\nup = W\ndown = S\nfire = Space Left Shift\n"},
    // One hand, the right: I J K L as W A S D are to the left hand, and fire under the thumb (Space) or the
    // little finger (;).
    {"right-hand", "left = J\nright = L\nup = I\ndown = K\nfire = Space ;\n"},
};

// The keys the window keeps for itself, on the builds given.
static const struct WindowKey {
    int virtualKey;
    unsigned builds;
    const char *why;
} WINDOW_KEYS[] = {
    {'P', OPTION_LINUX | OPTION_WINDOWS | OPTION_BROWSER, "P and Pause pause the game"},
    {VK_PAUSE, OPTION_LINUX | OPTION_WINDOWS | OPTION_BROWSER, "P and Pause pause the game"},
    {VK_F9, OPTION_LINUX | OPTION_WINDOWS | OPTION_BROWSER, "F9 is kept for the clips of a run"},
    // On Windows a lone Alt or F10 opens the window's menu, which stops the game while it is open.
    {VK_F10, OPTION_LINUX | OPTION_WINDOWS | OPTION_BROWSER, "F10 opens the window's menu on Windows"},
    {VK_F11, OPTION_LINUX | OPTION_WINDOWS | OPTION_BROWSER, "F11 and Alt+Enter switch fullscreen"},
    {VK_LMENU, OPTION_LINUX | OPTION_WINDOWS | OPTION_BROWSER,
     "F11 and Alt+Enter switch fullscreen, and Alt opens the window's menu on Windows"},
    {VK_RMENU, OPTION_LINUX | OPTION_WINDOWS | OPTION_BROWSER,
     "F11 and Alt+Enter switch fullscreen, and Alt opens the window's menu on Windows"},
    {VK_ESCAPE, OPTION_LINUX | OPTION_WINDOWS | OPTION_BROWSER, "Esc leaves fullscreen"},
    {'F', OPTION_BROWSER, "F switches fullscreen in the browser"},
};

static char Lower(char c)
{
    return c >= 'A' && c <= 'Z' ? (char)(c - 'A' + 'a') : c;
}

// text (length bytes) is name, in any case.
static bool SameWord(const char *text, size_t length, const char *name)
{
    size_t at = 0;
    while (at < length && name[at] != '\0' && Lower(text[at]) == Lower(name[at]))
        at++;
    return at == length && name[at] == '\0';
}

// The index of the key named text (length bytes), or -1.
static int FindKey(const char *text, size_t length)
{
    for (int i = 0; i < KEY_COUNT; i++)
        if (KEY_LIST[i].name && SameWord(text, length, KEY_LIST[i].name))
            return i;
    return -1;
}

int ControlsVirtualKey(int index)
{
    const KeyEntry &key = KEY_LIST[index];
    UINT virtualKey = key.scanCode ? MapVirtualKeyA((UINT)key.scanCode, MAPVK_VSC_TO_VK) : 0;
    return virtualKey > 0 && virtualKey < CONTROLS_VIRTUAL_KEYS ? (int)virtualKey : key.virtualKey;
}

// The window's own key virtualKey is, on this build, or null.
static const WindowKey *WindowKeyOf(int virtualKey, unsigned build)
{
    for (const WindowKey &key : WINDOW_KEYS)
        if (key.virtualKey == virtualKey && (key.builds & build))
            return &key;
    return nullptr;
}

// A problem of the line being read, as "line N: " and text.
static void AddProblem(ControlsReader *reader, const char *text)
{
    if (reader->problemCount == CONTROLS_PROBLEMS_KEPT) {
        reader->problemsLeftOut++;
        return;
    }
    // "line N: " with N up to 19 digits, and the text cut where the two would not fit
    snprintf(reader->problems[reader->problemCount++], CONTROLS_PROBLEM_SIZE, "line %ld: %.*s", reader->lineNumber,
             CONTROLS_PROBLEM_SIZE - 28, text);
}

// A problem of the line being read, formatted; the line is left out.
static void Problem(ControlsReader *reader, const char *format, ...) __attribute__((format(printf, 2, 3)));

static void Problem(ControlsReader *reader, const char *format, ...)
{
    char text[CONTROLS_PROBLEM_SIZE];
    va_list arguments;
    va_start(arguments, format);
    int length = vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    if (length >= 0 && (size_t)length < sizeof text)
        snprintf(text + length, sizeof text - (size_t)length, "; the line is left out");
    AddProblem(reader, text);
}

// A word of the line to quote in a problem: its first QUOTED_MAX bytes.
static int Quoted(size_t length)
{
    return length < (size_t)QUOTED_MAX ? (int)length : (int)QUOTED_MAX;
}

static bool IsSpace(char c)
{
    return c == ' ' || c == '\t';
}

static void Trim(const char *&text, size_t &length)
{
    while (length > 0 && IsSpace(text[0])) {
        text++;
        length--;
    }
    while (length > 0 && IsSpace(text[length - 1]))
        length--;
}

// The keys and pad controls a value names, in the order given, each once.
struct Named {
    int keyCount;
    int keys[CONTROLS_KEYS_MAX];
    int padCount;
    int pads[CONTROLS_PADS_MAX];
};

// Puts item in list (of count, at most most) unless it is there; false when there is no room for it.
static bool AddOnce(int *list, int &count, int most, int item)
{
    for (int i = 0; i < count; i++)
        if (list[i] == item)
            return true;
    if (count == most)
        return false;
    list[count++] = item;
    return true;
}

// The words of value as keys ("Keypad 4" and "Left Shift" are one key of two words) and pad controls;
// false, with the problem said, at the first word that is neither or at one too many.
static bool ReadNames(ControlsReader *reader, const char *value, size_t length, Named *named)
{
    named->keyCount = 0;
    named->padCount = 0;
    size_t at = 0;
    while (at < length) {
        while (at < length && IsSpace(value[at]))
            at++;
        if (at == length)
            break;
        size_t end = at;
        while (end < length && !IsSpace(value[end]))
            end++;
        // the word with the next one, when the two are one key's name
        size_t next = end;
        while (next < length && IsSpace(value[next]))
            next++;
        size_t nextEnd = next;
        while (nextEnd < length && !IsSpace(value[nextEnd]))
            nextEnd++;
        const char *word = value + at;
        size_t wordLength = end - at;
        if (wordLength > 4 && SameWord(word, 4, "pad:")) {
            int pad = FindPadControl(word, wordLength);
            if (pad < 0) {
                Problem(reader, "unknown pad control \"%.*s\"", Quoted(wordLength), word);
                return false;
            }
            if (!AddOnce(named->pads, named->padCount, CONTROLS_PADS_MAX, pad)) {
                Problem(reader, "more than %d pad controls for one action", CONTROLS_PADS_MAX);
                return false;
            }
            at = end;
            continue;
        }
        int key = -1;
        if (nextEnd > next && wordLength < 30 && nextEnd - next < 30) {
            char pair[64];
            int pairLength = snprintf(pair, sizeof pair, "%.*s %.*s", (int)wordLength, word, (int)(nextEnd - next),
                                      value + next);
            key = FindKey(pair, (size_t)pairLength);
            if (key >= 0)
                end = nextEnd;
        }
        if (key < 0)
            key = FindKey(word, wordLength);
        if (key < 0) {
            Problem(reader, "unknown key \"%.*s\"", Quoted(wordLength), word);
            return false;
        }
        if (!AddOnce(named->keys, named->keyCount, CONTROLS_KEYS_MAX, key)) {
            Problem(reader, "more than %d keys for one action", CONTROLS_KEYS_MAX);
            return false;
        }
        at = end;
    }
    if (named->keyCount == 0 && named->padCount == 0) {
        Problem(reader, "names no key");
        return false;
    }
    return true;
}

// Whether the keys and pad controls named may go to action: none is the window's own, none was given to
// another action by an earlier line. Says the first that may not.
static bool MayTake(ControlsReader *reader, int action, const Named &named)
{
    for (int i = 0; i < named.keyCount; i++) {
        int virtualKey = ControlsVirtualKey(named.keys[i]);
        const char *name = KEY_LIST[named.keys[i]].name;
        if (const WindowKey *own = WindowKeyOf(virtualKey, reader->build)) {
            Problem(reader, "%s is the window's own key (%s): no action can take it", name, own->why);
            return false;
        }
        if (reader->keyLine[virtualKey] != 0 && reader->keyAction[virtualKey] != action) {
            Problem(reader, "%s is given to %s on line %ld already", name, ACTION_NAMES[reader->keyAction[virtualKey]],
                    reader->keyLine[virtualKey]);
            return false;
        }
    }
    for (int i = 0; i < named.padCount; i++) {
        int pad = named.pads[i];
        if (reader->padLine[pad] != 0 && reader->padAction[pad] != action) {
            Problem(reader, "%s is given to %s on line %ld already", PAD_CONTROLS[pad].name,
                    ACTION_NAMES[reader->padAction[pad]], reader->padLine[pad]);
            return false;
        }
    }
    return true;
}

// Removes every key that is virtualKey from the other actions than action.
static void FreeKey(ControlsLayout &layout, int virtualKey, int action)
{
    for (int other = 0; other < GAME_KEY_COUNT; other++) {
        if (other == action)
            continue;
        int kept = 0;
        for (int i = 0; i < layout.keyCount[other]; i++)
            if (ControlsVirtualKey(layout.keys[other][i]) != virtualKey)
                layout.keys[other][kept++] = layout.keys[other][i];
        layout.keyCount[other] = (uint8_t)kept;
    }
}

static void FreePad(ControlsLayout &layout, int pad, int action)
{
    for (int other = 0; other < GAME_KEY_COUNT; other++) {
        if (other == action)
            continue;
        int kept = 0;
        for (int i = 0; i < layout.padCount[other]; i++)
            if (layout.pads[other][i] != pad)
                layout.pads[other][kept++] = layout.pads[other][i];
        layout.padCount[other] = (uint8_t)kept;
    }
}

// "ACTION = KEYS": the keys named replace the action's keys, the pad controls named its pad controls; what
// the action had of the other kind stays. A key it takes from the starting layout's other actions leaves
// them.
static void ReadAction(ControlsReader *reader, int action, const char *value, size_t length)
{
    if (reader->actionLine[action] != 0) {
        Problem(reader, "%s is set on line %ld already", ACTION_NAMES[action], reader->actionLine[action]);
        return;
    }
    Named named;
    if (!ReadNames(reader, value, length, &named) || !MayTake(reader, action, named))
        return;
    ControlsLayout &layout = reader->layout;
    if (named.keyCount > 0) {
        for (int i = 0; i < named.keyCount; i++) {
            int virtualKey = ControlsVirtualKey(named.keys[i]);
            FreeKey(layout, virtualKey, action);
            reader->keyLine[virtualKey] = reader->lineNumber;
            reader->keyAction[virtualKey] = (uint8_t)action;
            layout.keys[action][i] = (uint8_t)named.keys[i];
        }
        layout.keyCount[action] = (uint8_t)named.keyCount;
    }
    if (named.padCount > 0) {
        for (int i = 0; i < named.padCount; i++) {
            FreePad(layout, named.pads[i], action);
            reader->padLine[named.pads[i]] = reader->lineNumber;
            reader->padAction[named.pads[i]] = (uint8_t)action;
            layout.pads[action][i] = (uint8_t)named.pads[i];
        }
        layout.padCount[action] = (uint8_t)named.padCount;
    }
    reader->actionLine[action] = reader->lineNumber;
    if (reader->firstActionLine == 0) {
        reader->firstActionLine = reader->lineNumber;
        reader->firstAction = action;
    }
}

// The layout text gives, read over start, problems left out (the defaults and presets have none).
static ControlsLayout LayoutOf(const ControlsLayout &start, const char *text)
{
    static ControlsReader reader;
    memset(&reader, 0, sizeof reader);
    reader.layout = start;
    reader.build = OPTION_LINUX;
    ReadControls(&reader, text, strlen(text));
    FinishControls(&reader);
    return reader.layout;
}

static void ReadPreset(ControlsReader *reader, const char *value, size_t length)
{
    if (reader->presetLine != 0) {
        Problem(reader, "the preset is chosen on line %ld already", reader->presetLine);
        return;
    }
    if (reader->firstActionLine != 0) {
        Problem(reader, "a preset comes before the actions' lines (line %ld sets %s)", reader->firstActionLine,
                ACTION_NAMES[reader->firstAction]);
        return;
    }
    for (const Preset &preset : PRESETS) {
        if (SameWord(value, length, preset.name)) {
            bool toggle = reader->layout.fireToggle;
            reader->layout = LayoutOf(DefaultControls(), preset.text);
            reader->layout.fireToggle = toggle;
            reader->presetLine = reader->lineNumber;
            return;
        }
    }
    Problem(reader, "unknown preset \"%.*s\" (the presets are wasd, left-hand and right-hand)", Quoted(length), value);
}

static void ReadToggle(ControlsReader *reader, const char *value, size_t length)
{
    if (reader->toggleLine != 0) {
        Problem(reader, "fire-toggle is set on line %ld already", reader->toggleLine);
        return;
    }
    bool yes = SameWord(value, length, "yes");
    if (!yes && !SameWord(value, length, "no")) {
        Problem(reader, "fire-toggle wants yes or no, not \"%.*s\"", Quoted(length), value);
        return;
    }
    reader->layout.fireToggle = yes;
    reader->toggleLine = reader->lineNumber;
}

// One whole line without its newline: a setting, a comment or nothing; a bad one is said and left out.
static void ReadLine(ControlsReader *reader, const char *line, size_t length)
{
    // Windows' editors end lines with CR LF, and may start a file with UTF-8's byte order mark.
    if (length > 0 && line[length - 1] == '\r')
        length--;
    if (reader->lineNumber == 1 && length >= 3 && memcmp(line, "\xEF\xBB\xBF", 3) == 0) {
        line += 3;
        length -= 3;
    }
    const char *comment = (const char *)memchr(line, '#', length);
    if (comment)
        length = (size_t)(comment - line);
    Trim(line, length);
    if (length == 0)
        return;
    for (size_t i = 0; i < length; i++) {
        unsigned char c = (unsigned char)line[i];
        if ((c < 0x20 && c != '\t') || c >= 0x7F) {
            Problem(reader, "holds a byte that is not printable ASCII (\\x%02X)", c);
            return;
        }
    }
    const char *equals = (const char *)memchr(line, '=', length);
    if (!equals) {
        Problem(reader, "is not \"ACTION = KEYS\", \"fire-toggle = yes\" or \"preset = NAME\"");
        return;
    }
    const char *name = line;
    size_t nameLength = (size_t)(equals - line);
    const char *value = equals + 1;
    size_t valueLength = length - nameLength - 1;
    Trim(name, nameLength);
    Trim(value, valueLength);
    for (int action = 0; action < GAME_KEY_COUNT; action++) {
        if (SameWord(name, nameLength, ACTION_NAMES[action])) {
            ReadAction(reader, action, value, valueLength);
            return;
        }
    }
    if (SameWord(name, nameLength, "fire-toggle"))
        ReadToggle(reader, value, valueLength);
    else if (SameWord(name, nameLength, "preset"))
        ReadPreset(reader, value, valueLength);
    else
        Problem(reader, "unknown action \"%.*s\" (the actions are left, right, up, down and fire; the settings "
                        "fire-toggle and preset)",
                Quoted(nameLength), name);
}

const ControlsLayout &DefaultControls(void)
{
    static ControlsLayout defaults;
    static bool made = false;
    if (!made) {
        made = true;
        defaults = LayoutOf(ControlsLayout{}, DEFAULT_TEXT);
    }
    return defaults;
}

void BeginControls(ControlsReader *reader, unsigned build)
{
    memset(reader, 0, sizeof *reader);
    reader->layout = DefaultControls();
    reader->build = build;
}

static void EndLine(ControlsReader *reader)
{
    reader->lineNumber++;
    if (reader->lineTooLong)
        Problem(reader, "is longer than %d bytes", CONTROLS_LINE_MAX);
    else
        ReadLine(reader, reader->line, reader->lineLength);
    reader->lineLength = 0;
    reader->lineTooLong = false;
}

void ReadControls(ControlsReader *reader, const char *bytes, size_t count)
{
    size_t room = CONTROLS_TEXT_MAX - reader->bytesRead;
    if (count > room) {
        reader->textTooLong = true;
        count = room;
    }
    reader->bytesRead += count;
    for (size_t i = 0; i < count; i++) {
        char c = bytes[i];
        if (c == '\n') {
            EndLine(reader);
        } else if (reader->lineLength < CONTROLS_LINE_MAX) {
            reader->line[reader->lineLength++] = c;
        } else {
            reader->lineTooLong = true;
        }
    }
}

void FinishControls(ControlsReader *reader)
{
    // A line the text ends inside: read whole, unless the text was cut there.
    if (reader->textTooLong) {
        reader->lineNumber++;
        char text[80];
        snprintf(text, sizeof text, "the text goes on past %d KiB: this line and the rest are left out",
                 CONTROLS_TEXT_MAX / 1024);
        AddProblem(reader, text);
    } else if (reader->lineLength > 0 || reader->lineTooLong) {
        EndLine(reader);
    }
}

void ControlsProblems(const ControlsReader *reader, char *text, size_t size)
{
    size_t length = 0;
    text[0] = '\0';
    for (int i = 0; i < reader->problemCount && length < size; i++)
        length += (size_t)snprintf(text + length, size - length, "%s%s", i ? "\n" : "", reader->problems[i]);
    if (reader->problemsLeftOut > 0 && length < size)
        snprintf(text + length, size - length, "\nand %d more bad lines", reader->problemsLeftOut);
}

void ControlsLayoutText(const ControlsLayout &layout, char *text, size_t size)
{
    size_t length = 0;
    text[0] = '\0';
    for (int action = 0; action < GAME_KEY_COUNT && length < size; action++) {
        length += (size_t)snprintf(text + length, size - length, "%s =", ACTION_NAMES[action]);
        for (int i = 0; i < layout.keyCount[action] && length < size; i++)
            length += (size_t)snprintf(text + length, size - length, " %s", KEY_LIST[layout.keys[action][i]].name);
        for (int i = 0; i < layout.padCount[action] && length < size; i++)
            length += (size_t)snprintf(text + length, size - length, " %s", PAD_CONTROLS[layout.pads[action][i]].name);
        // what no line can say, said as a comment
        if (layout.keyCount[action] == 0 && length < size)
            length += (size_t)snprintf(text + length, size - length, layout.padCount[action] ? " # no key" : " # nothing");
        if (length < size)
            length += (size_t)snprintf(text + length, size - length, "\n");
    }
    if (length < size)
        snprintf(text + length, size - length, "fire-toggle = %s\n", layout.fireToggle ? "yes" : "no");
}
