// Watching a replay in the window: its seed and keys in place of the keyboard's, its checks verified as its
// frames pass (again after a seek back), snapshots of the game along the way for going to any frame at once.
#ifndef VEKMORA_APPLIB_REPLAY_WATCH_H
#define VEKMORA_APPLIB_REPLAY_WATCH_H

#include <stdint.h>

// Called by WinMain before its window exists, when the command line names a replay to watch: reads it.
// False, said (SayProblem: on Windows in a message box), when it cannot be read or is malformed.
bool StartWatching(const char *path);

// True from StartWatching on.
bool Watching(void);

// Called by WinMain once the window exists: the caption says a replay is shown, the recorded seed
// replaces the clock's, and the state before the first frame is the first snapshot.
void BeginWatch(void);

// Called by the watch's controls for each frame they run while the watch is not over: the frame step with
// the keys the replay holds in it, then the replay's check of it, if any. At the replay's end or at a
// desync the watch is over; standard output says how it ended, as the simulator says it.
void RunWatchedFrame(void);

// True once no frame is to run: at the replay's end, at a desync (until a seek goes back before it), and
// from BeginWatch on for a replay of no frames or of other rules.
bool WatchOver(void);

// The frames run from the replay's start (the frame shown is the one before), and the frames it holds.
int32_t WatchFramesRun(void);
int32_t WatchFramesInReplay(void);

// Called by the controls when a seek aims at target frames run (1 up to the replay's frames): the game as it
// was at the latest snapshot before target, when going back or when that snapshot is ahead of the watch
// (its frames were verified when they first ran), so that the frames up to target that are left to run
// are few and at least one draws the picture. A replay of other rules stays where it is.
void RewindWatch(int32_t target);

// Called by the controls after each pass of theirs: the caption tells the frame shown, its time, pace (the
// speed, or that it is paused), the five keys held in it and, once over, the verdict. Set only when it
// changes.
void ShowWatchCaption(const char *pace);

// Called by WinMain after the main loop: releases the replay and the snapshots.
void FinishWatching(void);

#endif
