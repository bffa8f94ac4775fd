// How the program tells its user what goes wrong outside the window: where a GUI program has no terminal
// (Windows) in a message box, where our subset runs on standard error and output.
#ifndef VEKMORA_APPLIB_SAY_H
#define VEKMORA_APPLIB_SAY_H

#include "platform/win32.h"

// Called by WinMain, the recorder and the watcher: one problem, in a sentence without the program's name.
// On a terminal it is one line after "vekmora: ", with the control characters of the names in it written
// as \xHH.
void SayProblem(const char *text);

// Called by the recorder, the replay folder's code and the window once the game's window is open: a problem
// that stops nothing (the game plays on), said without stopping play. On Windows a notice along the bottom
// of window for some seconds, which takes neither the focus nor a key (a message box when window is null or
// gone: the program is ending); on a terminal as SayProblem says it.
void SayNotice(HWND window, const char *text);

// Called by the controls' reading: several problems with one subject (a file), a line each in lines. On a
// terminal a line each after "vekmora: " and the subject; on Windows one message box, the subject first.
void SayProblems(const char *subject, const char *lines);

// Called by WinMain for --help and --check-controls: shows the text. False when it could not be written
// (said as a problem).
bool SayHelp(const char *text);

#endif
