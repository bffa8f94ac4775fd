// Allocations of the subset that the system refuses: told the Win32 way, through the last error.
#ifndef VEKMORA_PLATFORM_CORE_NO_MEMORY_H
#define VEKMORA_PLATFORM_CORE_NO_MEMORY_H

// Called by the subset where the system could not give the memory for what ("the font ..."): makes
// GetLastError answer ERROR_NOT_ENOUGH_MEMORY, and says it once on standard error (the first what of the
// run), since a sprite that cannot be drawn is otherwise silent.
void CoreOutOfMemory(const char *what);

// Called by the glyph cache around a render: how many refusals the run has had, so that a glyph refused for
// want of memory is tried again rather than kept as one the font cannot draw.
unsigned CoreOutOfMemoryCount(void);

#endif
