// Every run recorded when the command line says nothing of it: into the replay folder, the newest kept.
#ifndef VEKMORA_APPLIB_REPLAY_FOLDER_H
#define VEKMORA_APPLIB_REPLAY_FOLDER_H

#include "platform/win32.h"

// Called by WinMain once the game's window is open, for a run given neither --record, --no-record nor a
// replay to watch. On Windows: makes %LOCALAPPDATA%\Vekmora\replays\ if missing and in it a new file named
// by the start in UTC (base/replay_files.h), and starts the recorder on it; a folder that cannot be used is
// said once in a notice over window, and the game plays unrecorded. Where our subset runs, main has made
// the file before WinMain and handed it over with --record: nothing to do.
void RecordIntoReplayFolder(HWND window);

// Called by WinMain after FinishRecording: when the run was recorded into the folder, the folder keeps its
// newest replays (ChooseReplaysToRemove decides). Where our subset runs, main tidies after WinMain.
void TidyReplayFolder(void);

#endif
