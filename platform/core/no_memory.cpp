// The last error of each thread, and the subset's refusals for want of memory.
#include <sys/mman.h>

#include <atomic>

#include "platform/core/no_memory.h"
#include "platform/core/notice.h"
#include "platform/win32.h"

static thread_local DWORD lastError = ERROR_SUCCESS;
// Counted across threads; the first refusal is the one told.
static std::atomic<unsigned> refusals;

DWORD WINAPI GetLastError(void)
{
    return lastError;
}

void WINAPI SetLastError(DWORD error)
{
    lastError = error;
}

void CoreOutOfMemory(const char *what)
{
    lastError = ERROR_NOT_ENOUGH_MEMORY;
    if (refusals++ == 0)
        CoreNotice("out of memory: %s", what);
}

unsigned CoreOutOfMemoryCount(void)
{
    return refusals.load();
}

bool CoreRoomToSpare(size_t bytes)
{
    void *room = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (room == MAP_FAILED)
        return false;
    munmap(room, bytes);
    return true;
}
