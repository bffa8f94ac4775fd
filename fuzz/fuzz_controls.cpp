// The controls text: any bytes give a layout, in pieces exactly as in one piece, with every key and pad
// control held by one action at most, and a text of the layout that reads back as it.
#include <stdlib.h>
#include <string.h>

#include "applib/controls.h"
#include "base/program_options.h"

static ControlsReader whole, pieces, again;

// The same keys and pad controls in the same order, and the same toggle; what lies past the counts is none.
static bool SameLayout(const ControlsLayout &a, const ControlsLayout &b)
{
    for (int action = 0; action < GAME_KEY_COUNT; action++)
        if (a.keyCount[action] != b.keyCount[action] || a.padCount[action] != b.padCount[action] ||
            memcmp(a.keys[action], b.keys[action], a.keyCount[action]) != 0 ||
            memcmp(a.pads[action], b.pads[action], a.padCount[action]) != 0)
            return false;
    return a.fireToggle == b.fireToggle;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // the first byte chooses the build and the piece size a file's reads might deliver
    unsigned build = size > 0 && (data[0] & 1) ? OPTION_BROWSER : OPTION_LINUX;
    size_t piece = size == 0 ? 1 : 1 + data[0] % 97;
    BeginControls(&whole, build);
    ReadControls(&whole, (const char *)data, size);
    FinishControls(&whole);
    BeginControls(&pieces, build);
    for (size_t at = 0; at < size; at += piece)
        ReadControls(&pieces, (const char *)data + at, size - at < piece ? size - at : piece);
    FinishControls(&pieces);
    if (!SameLayout(whole.layout, pieces.layout) || whole.problemCount != pieces.problemCount ||
        memcmp(whole.problems, pieces.problems, sizeof whole.problems) != 0)
        abort();

    const ControlsLayout &layout = whole.layout;
    bool keyless = false;
    for (int action = 0; action < GAME_KEY_COUNT; action++) {
        if (layout.keyCount[action] > CONTROLS_KEYS_MAX || layout.padCount[action] > CONTROLS_PADS_MAX)
            abort();
        keyless = keyless || layout.keyCount[action] == 0;
        for (int other = action + 1; other < GAME_KEY_COUNT; other++) {
            for (int i = 0; i < layout.keyCount[action]; i++)
                for (int j = 0; j < layout.keyCount[other]; j++)
                    if (ControlsVirtualKey(layout.keys[action][i]) == ControlsVirtualKey(layout.keys[other][j]))
                        abort();
            for (int i = 0; i < layout.padCount[action]; i++)
                for (int j = 0; j < layout.padCount[other]; j++)
                    if (layout.pads[action][i] == layout.pads[other][j] || layout.pads[action][i] >= PAD_CONTROL_COUNT)
                        abort();
        }
    }
    char problems[CONTROLS_PROBLEMS_SIZE];
    ControlsProblems(&whole, problems, sizeof problems);
    if (strlen(problems) >= sizeof problems || (whole.problemCount == 0) != (problems[0] == '\0'))
        abort();
    // only a comment can say that an action has no key
    if (keyless)
        return 0;
    char text[CONTROLS_TEXT_SIZE];
    ControlsLayoutText(layout, text, sizeof text);
    BeginControls(&again, build);
    ReadControls(&again, text, strlen(text));
    FinishControls(&again);
    if (again.problemCount != 0 || !SameLayout(again.layout, layout))
        abort();
    return 0;
}
