// The controls in the browser: no file; the page's panel hands its settings, a controls text kept in the
// page's storage, to the same reading, before the game starts and whenever the player changes them.
#include <stdio.h>
#include <string.h>

#include "applib/controls_place.h"
#include "applib/input.h"
#include "base/program_options.h"
#include "platform/key_list.h"

const char CONTROLS_FILE_PLACE[] = "the page's settings (its Controls panel)";

bool ControlsFilePlace(char *path, size_t size)
{
    (void)path;
    (void)size;
    return false;
}

// Called by the page (exported by the browser build's link): text, a controls text, read as a file is and
// put in effect; the problems, a line each, or "" when there are none.
extern "C" const char *VekmoraApplyControls(const char *text)
{
    static ControlsReader reader;
    static char problems[CONTROLS_PROBLEMS_SIZE];
    BeginControls(&reader, OPTION_BROWSER);
    ReadControls(&reader, text, strlen(text));
    FinishControls(&reader);
    ApplyControls(reader.layout);
    ControlsProblems(&reader, problems, sizeof problems);
    return problems;
}

// Called by the page after VekmoraApplyControls: the controls in effect, as a controls text.
extern "C" const char *VekmoraControlsLayout(void)
{
    static char text[CONTROLS_TEXT_SIZE];
    ControlsLayoutText(AppliedControls(), text, sizeof text);
    return text;
}

// Called by the page after VekmoraApplyControls: the browser codes of the keys of action (0 to 4: left, right,
// up, down, fire) in effect, a space between two; the page keeps them from the browser and its touch
// controls send the first.
extern "C" const char *VekmoraControlsCodes(int action)
{
    static char codes[CONTROLS_KEYS_MAX * 24];
    codes[0] = '\0';
    if (action < 0 || action >= GAME_KEY_COUNT)
        return codes;
    const ControlsLayout &layout = AppliedControls();
    size_t length = 0;
    for (int i = 0; i < layout.keyCount[action]; i++)
        length += (size_t)snprintf(codes + length, sizeof codes - length, "%s%s", i ? " " : "",
                                   KEY_LIST[layout.keys[action][i]].browserCode);
    return codes;
}
