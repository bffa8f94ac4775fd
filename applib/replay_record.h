// The recorder: every frame's keys, as the game is about to read them, and the checks, into a replay file.
#ifndef VEKMORA_APPLIB_REPLAY_RECORD_H
#define VEKMORA_APPLIB_REPLAY_RECORD_H

#include <stdint.h>

#include "platform/win32.h"

// Called by WinMain once its window exists, when its command line names the file: creates or replaces
// it, then records into it as StartRecordingInto does. When it cannot, says so (SayNotice) and the run goes
// on unrecorded; so does a write that fails later.
void StartRecording(const char *path);

// Called by RecordIntoReplayFolder on Windows, and by StartRecording: records into file, already created for
// writing, whose name is path (for what is said of it), and writes out the header with the seed the game
// starts with, which it takes now.
void StartRecordingInto(HANDLE file, const char *path);

// Called by the main loop just before and just after each frame step, the first with the keys (GAME_KEY_
// bits) the frame is given. The keys go down as they change, a check after every 60th frame, and what has
// gathered is written out with each check: at least once a second of play.
void RecordBeforeFrame(uint8_t keys);
void RecordAfterFrame(void);

// Called by the main loop while the game is paused: writes out what has gathered.
void RecordPause(void);

// Called by WinMain after the main loop: the end line, written out and synced, and the file closed.
void FinishRecording(void);

#endif
