// Files through Win32's names: created without following a link (the run's replay handed over by main),
// written whole, synced, closed; opened to read (file_read.cpp) and read.
#include <errno.h>
#include <fcntl.h>
#include <stdint.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/core/file_read.h"
#include "platform/core/handles.h"
#include "platform/core/replay_file.h"
#include "platform/win32.h"

static DWORD Win32Error(int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EEXIST: return ERROR_FILE_EXISTS;
    case ENOSPC:
    case EDQUOT: return ERROR_DISK_FULL;
    case EFBIG: return ERROR_FILE_TOO_LARGE;
    case EBADF: return ERROR_INVALID_HANDLE;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case EACCES:
    case EPERM:
    case EROFS:
    case ELOOP:
    case EISDIR: return ERROR_ACCESS_DENIED;
    default: return ERROR_WRITE_FAULT;
    }
}

static BOOL Fail(int error)
{
    SetLastError(Win32Error(error));
    return FALSE;
}

// A handle is the descriptor plus one, so that no file is ever the null handle.
static int Descriptor(HANDLE file)
{
    return (int)((intptr_t)file - 1);
}

HANDLE WINAPI CreateFileA(LPCSTR name, DWORD access, DWORD shareMode, LPSECURITY_ATTRIBUTES security,
                          DWORD disposition, DWORD flags, HANDLE templateFile)
{
    (void)shareMode;
    (void)security;
    (void)flags;
    (void)templateFile;
    if (name && disposition == OPEN_EXISTING && !(access & GENERIC_WRITE)) {
        bool foreign = false;
        int file = CoreOpenToRead(name, &foreign);
        if (file >= 0)
            return (HANDLE)(intptr_t)(file + 1);
        if (foreign || errno == ELOOP)
            SetLastError(ERROR_CANT_RESOLVE_FILENAME);
        else
            Fail(errno);
        return INVALID_HANDLE_VALUE;
    }
    int mode = access & GENERIC_WRITE ? (access & GENERIC_READ ? O_RDWR : O_WRONLY) : O_RDONLY;
    switch (disposition) {
    case CREATE_NEW: mode |= O_CREAT | O_EXCL; break;
    case CREATE_ALWAYS: mode |= O_CREAT | O_TRUNC; break;
    case OPEN_EXISTING: break;
    default: Fail(EINVAL); return INVALID_HANDLE_VALUE;
    }
    if (name == nullptr) {
        Fail(ENOENT);
        return INVALID_HANDLE_VALUE;
    }
    // The run's replay, made by main through its folder's descriptor, is never looked up again by name.
    if ((access & GENERIC_WRITE) && disposition == CREATE_ALWAYS) {
        int error = 0;
        int made = CoreTakeReplayFile(name, &error);
        if (made >= 0)
            return (HANDLE)(intptr_t)(made + 1);
        if (error != 0) {
            Fail(error);
            return INVALID_HANDLE_VALUE;
        }
    }
    // Not opened through a link someone else may have put there, nor held up opening a FIFO.
    int descriptor = open(name, mode | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (descriptor < 0) {
        Fail(errno);
        return INVALID_HANDLE_VALUE;
    }
    struct stat info;
    if (fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode) ||
        fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) & ~O_NONBLOCK) != 0) {
        close(descriptor);
        Fail(EACCES);
        return INVALID_HANDLE_VALUE;
    }
    return (HANDLE)(intptr_t)(descriptor + 1);
}

BOOL WINAPI WriteFile(HANDLE file, LPCVOID buffer, DWORD count, LPDWORD written, LPOVERLAPPED overlapped)
{
    (void)overlapped;
    const char *bytes = (const char *)buffer;
    DWORD done = 0;
    while (done < count) {
        ssize_t wrote = write(Descriptor(file), bytes + done, count - done);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0) {
            if (written)
                *written = done;
            return Fail(wrote < 0 ? errno : ENOSPC);
        }
        done += (DWORD)wrote;
    }
    if (written)
        *written = done;
    return TRUE;
}

BOOL WINAPI ReadFile(HANDLE file, LPVOID buffer, DWORD count, LPDWORD got, LPOVERLAPPED overlapped)
{
    (void)overlapped;
    ssize_t read;
    do
        read = ::read(Descriptor(file), buffer, count);
    while (read < 0 && errno == EINTR);
    if (got)
        *got = read < 0 ? 0 : (DWORD)read;
    return read < 0 ? Fail(errno) : TRUE;
}

// Every file CreateFileA opens is a regular file.
DWORD WINAPI GetFileType(HANDLE file)
{
    struct stat info;
    return fstat(Descriptor(file), &info) == 0 && S_ISREG(info.st_mode) ? FILE_TYPE_DISK : 0;
}

BOOL WINAPI FlushFileBuffers(HANDLE file)
{
    return fsync(Descriptor(file)) == 0 ? TRUE : Fail(errno);
}

// Timers are records of timer.cpp, whose addresses no descriptor plus one can equal.
BOOL WINAPI CloseHandle(HANDLE object)
{
    if (CoreCloseTimer(object))
        return TRUE;
    return close(Descriptor(object)) == 0 ? TRUE : Fail(errno);
}
