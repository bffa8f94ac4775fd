// A replay's text checked whole before a game is started to watch it.
#ifndef VEKMORA_APPLIB_REPLAY_CHECK_H
#define VEKMORA_APPLIB_REPLAY_CHECK_H

#include <stddef.h>

// Called by the browser's page (the web build exports it) on a replay chosen or dropped there, before the
// page hands it to a new game: true when the watcher would take it; else false with error (at least
// REPLAY_ERROR_SIZE bytes of applib/replay_text.h) naming the line and its fault, in the words
// ReadReplayFile uses.
extern "C" bool CheckReplayText(const char *bytes, size_t size, char *error);

#endif
