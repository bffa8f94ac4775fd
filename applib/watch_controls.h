// The controls of a watched replay: pause, a frame step, the speed, seeks, from the window's key messages.
#ifndef VEKMORA_APPLIB_WATCH_CONTROLS_H
#define VEKMORA_APPLIB_WATCH_CONTROLS_H

#include "platform/win32.h"

// Called by the window procedure with every message before anything else looks at it: true for a key
// message of the watch's own keys while a replay is watched, which it has acted on. Space pauses and
// resumes; while paused the right arrow steps a frame, each of its repeats another; + and - (the main
// keyboard's or the keypad's) change the speed, the left arrow seeks back five seconds (each repeat five
// more), Home goes to the first frame and End to the last. None is ever one of the replay's keys.
bool WatchKeyMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Called by the main loop on each of its passes while a replay is watched and the application is active:
// runs the frames the controls ask for in this pass (as many as the speed gives a period of the pacer,
// those of a step, a seek's, none while paused or over) and sets the caption. True when a new picture
// is to be shown.
bool RunWatchPass(void);

// Called by the main loop after RunWatchPass (shown is what it returned): holds the speed's rate with the
// pacer; yields once where frames run as fast as they can (the fastest speed, a seek); paused or over,
// sleeps until the system has something to say once the picture is shown.
void WatchWait(bool shown);

#endif
