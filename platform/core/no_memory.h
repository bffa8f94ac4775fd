// Allocations of the subset that the system refuses: told the Win32 way, through the last error.
#ifndef VEKMORA_PLATFORM_CORE_NO_MEMORY_H
#define VEKMORA_PLATFORM_CORE_NO_MEMORY_H

#include <stddef.h>

// Called by the font code, the glyph cache and the code page converter where the system could not give the
// memory for what ("the font ..."): makes GetLastError answer ERROR_NOT_ENOUGH_MEMORY, and says it once on
// standard error (the first what of the run), since a sprite that cannot be drawn is otherwise silent.
void CoreOutOfMemory(const char *what);

// Called by the glyph cache around a render: how many refusals the run has had, so that a glyph refused for
// want of memory is tried again rather than kept as one the font cannot draw.
unsigned CoreOutOfMemoryCount(void);

// Called before work in a library that does not survive a refused allocation (fontconfig's parser, SDL's
// and Xlib's start): whether bytes of address space can be had now. They are mapped untouched, then given
// back.
bool CoreRoomToSpare(size_t bytes);

#endif
