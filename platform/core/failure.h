// The platform's own failure (no display, a running copy that does not answer), told by main as exit status 1.
#ifndef VEKMORA_PLATFORM_CORE_FAILURE_H
#define VEKMORA_PLATFORM_CORE_FAILURE_H

// Called by a backend or the subset where the system lets the program down; reason is one short clause
// ("cannot open a window: ..."). The first reason is kept, later ones are dropped.
void CorePlatformFailed(const char *reason);

// Called by main once WinMain has returned: the first reason given, or null when nothing failed.
const char *CorePlatformFailure(void);

#endif
