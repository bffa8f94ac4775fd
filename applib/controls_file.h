// The controls file read at the start: --controls FILE, else the user's own where the system keeps it.
#ifndef VEKMORA_APPLIB_CONTROLS_FILE_H
#define VEKMORA_APPLIB_CONTROLS_FILE_H

// Called by WinMain before the window opens, unless a replay is watched: the controls the file gives put in
// effect, every bad line said (SayProblems: a message box on Windows) and left out. No file where --controls
// names none: the defaults, said nothing of; one that cannot be read is said, and the defaults play.
void ReadControlsFile(void);

// Called by WinMain for --check-controls, instead of playing: the problems as ReadControlsFile says them,
// then the layout (SayHelp: standard output; a message box on Windows). The exit status: 0, or 2 when a line
// is bad or the file cannot be read.
int CheckControlsFile(void);

#endif
