// The player's controls: the keys and pad controls that hold each of the game's five keys, and the fire
// toggle; a controls text read into them line by line (controls.cpp), with a problem for each bad line.
#ifndef VEKMORA_APPLIB_CONTROLS_H
#define VEKMORA_APPLIB_CONTROLS_H

#include <stddef.h>
#include <stdint.h>

#include "applib/game_keys.h"
#include "applib/pad_controls.h"

enum {
    // Keys, and pad controls, one action takes at most.
    CONTROLS_KEYS_MAX = 8,
    CONTROLS_PADS_MAX = 8,
    // The longest line read, in bytes without its newline; a longer one is left out.
    CONTROLS_LINE_MAX = 200,
    // The most of a text read: a controls file is a few lines, the rest of a larger one is left out.
    CONTROLS_TEXT_MAX = 64 * 1024,
    // Problems kept to be said, each in a line of at most CONTROLS_PROBLEM_SIZE bytes; past them, how many.
    CONTROLS_PROBLEMS_KEPT = 10,
    CONTROLS_PROBLEM_SIZE = 256,
    // Room for a layout as text (ControlsLayoutText) and for every problem of a reading (ControlsProblems).
    CONTROLS_TEXT_SIZE = 1024,
    CONTROLS_PROBLEMS_SIZE = (CONTROLS_PROBLEMS_KEPT + 1) * CONTROLS_PROBLEM_SIZE,
};

// What holds each game key, in GAME_KEY_ bit order (left, right, up, down, fire): keys as indexes of
// KEY_LIST, pad controls as indexes of PAD_CONTROLS.
struct ControlsLayout {
    uint8_t keyCount[GAME_KEY_COUNT];
    uint8_t keys[GAME_KEY_COUNT][CONTROLS_KEYS_MAX];
    uint8_t padCount[GAME_KEY_COUNT];
    uint8_t pads[GAME_KEY_COUNT][CONTROLS_PADS_MAX];
    // A press of a fire control starts firing and the next one stops it.
    bool fireToggle;
};

enum { CONTROLS_VIRTUAL_KEYS = 256 };

// A controls text being read: the layout so far, where each setting came from, the problems found.
struct ControlsReader {
    ControlsLayout layout;
    // The option table's build bit (OPTION_LINUX, ...): the window's own keys differ in the browser.
    unsigned build;
    // The line being gathered, cut at CONTROLS_LINE_MAX (then too long).
    char line[CONTROLS_LINE_MAX];
    size_t lineLength;
    bool lineTooLong;
    long lineNumber;
    size_t bytesRead;
    bool textTooLong;
    // The line that set each action, the preset, the toggle (0: none yet), and the first action line.
    long actionLine[GAME_KEY_COUNT];
    long presetLine;
    long toggleLine;
    long firstActionLine;
    int firstAction;
    // The line that gave each virtual key and each pad control to an action (0: none did), and which.
    long keyLine[CONTROLS_VIRTUAL_KEYS];
    uint8_t keyAction[CONTROLS_VIRTUAL_KEYS];
    long padLine[PAD_CONTROL_COUNT];
    uint8_t padAction[PAD_CONTROL_COUNT];
    char problems[CONTROLS_PROBLEMS_KEPT][CONTROLS_PROBLEM_SIZE];
    int problemCount;
    // Bad lines past the problems kept.
    int problemsLeftOut;
};

// The layout with no controls file: the arrows, space; the D-pad and the left stick, A and the right
// trigger; no toggle. Called by BeginControls, and by the input until controls are applied.
const ControlsLayout &DefaultControls(void);

// Called by the controls file's reading and the browser's page before a text: starts reader at the
// defaults, for the build (OPTION_ bit) that reads it.
void BeginControls(ControlsReader *reader, unsigned build);

// Called with each piece of the text, in order, any bytes: complete lines are read at once into the layout,
// a bad one left out with a problem. Past CONTROLS_TEXT_MAX bytes nothing more is read.
void ReadControls(ControlsReader *reader, const char *bytes, size_t count);

// Called after the last piece: reads the last line when it has no newline.
void FinishControls(ControlsReader *reader);

// The problems of a finished reading, a line each ("line 3: ..."), and how many lines were left out past
// the kept ones, into text (CONTROLS_PROBLEMS_SIZE bytes); empty when there were none.
void ControlsProblems(const ControlsReader *reader, char *text, size_t size);

// The layout as a controls text that reads back as it: a line for each action and one for the toggle, into
// text (CONTROLS_TEXT_SIZE bytes). For --check-controls and the browser's panel.
void ControlsLayoutText(const ControlsLayout &layout, char *text, size_t size);

// Called by the reading (two actions' keys, the window's own) and by ApplyControls: the virtual key
// KEY_LIST[index] is in the keyboard layout in use (MapVirtualKeyA of its place).
int ControlsVirtualKey(int index);

#endif
