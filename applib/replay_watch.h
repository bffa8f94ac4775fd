// Watching a replay in the window: its seed and keys in place of the keyboard's, its checks verified.
#ifndef VEKMORA_APPLIB_REPLAY_WATCH_H
#define VEKMORA_APPLIB_REPLAY_WATCH_H

#include <stdint.h>

// Called by WinMain before its window exists, when the command line names a replay to watch: reads it.
// False, said (SayProblem: on Windows in a message box), when it cannot be read or is malformed.
bool StartWatching(const char *path);

// True from StartWatching on.
bool Watching(void);

// Called by WinMain once the window exists: the caption says a replay is shown, the recorded seed
// replaces the clock's.
void BeginWatch(void);

// Called by the main loop just before and just after each frame step while watching: the keys (GAME_KEY_
// bits) the replay holds for the frame, then its check of the frame, if any. At its end or at a desync
// the watch is over (from BeginWatch on, for a replay of no frames or of other rules): the caption and
// standard output say how it ended, as the simulator says it.
uint8_t WatchKeys(void);
void WatchAfterFrame(void);

// True once the replay has no more frames to show: the main loop runs none, the last frame stays.
bool WatchOver(void);

// Called by WinMain after the main loop: releases the replay.
void FinishWatching(void);

#endif
