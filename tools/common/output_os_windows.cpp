// Output files on Windows: CreateFileA with CREATE_NEW, MoveFileExA, the console's control handler.
#define _CRT_RAND_S
#include <fcntl.h>
#include <io.h>
#include <stdio.h>
#include <stdlib.h>
#include <windows.h>

#include <errno.h>

#include "tools/common/output_os.h"

// A temporary's name keeps this much of the destination's name, well inside any name limit.
static const size_t NAME_KEPT = 64;
// Tries before giving up on finding a free temporary name.
static const int NAME_TRIES = 100;

// The C runtime keeps numbers 0 to 2 for the standard streams even in a process started without them.
void OsHoldStandardStreams(void)
{
}

// Streams the process holds besides the outputs: standard streams, the keys file.
static const size_t OTHER_STREAMS = 16;
// The most the C runtime's stream table grows to; it starts at 512.
static const int STREAMS_MAX = 2048;

void OsAllowOpenFiles(size_t count)
{
    size_t wanted = count + OTHER_STREAMS;
    if (wanted > (size_t)_getmaxstdio())
        _setmaxstdio(wanted < (size_t)STREAMS_MAX ? (int)wanted : STREAMS_MAX);
}

// NUL, CON and pipes have no attributes worth reading: the handle's type tells them apart.
DestinationKind OsDestinationKind(const std::string &path)
{
    DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT))
        return DESTINATION_LINK;
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return DESTINATION_FOLDER;
    HANDLE handle = CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return attributes == INVALID_FILE_ATTRIBUTES ? DESTINATION_NEW : DESTINATION_FILE;
    DWORD type = GetFileType(handle);
    CloseHandle(handle);
    return type == FILE_TYPE_DISK ? DESTINATION_FILE : DESTINATION_STREAM;
}

static void SetErrno(DWORD code)
{
    switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND: errno = ENOENT; break;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: errno = EEXIST; break;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: errno = ENOSPC; break;
    case ERROR_TOO_MANY_OPEN_FILES: errno = EMFILE; break;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY: errno = ENOMEM; break;
    default: errno = EACCES; break;
    }
}

// The handle shares deletion so that an interrupt can remove the file while it is open.
static FILE *OpenHandle(HANDLE handle)
{
    int fd = _open_osfhandle((intptr_t)handle, _O_WRONLY | _O_BINARY);
    if (fd < 0) {
        CloseHandle(handle);
        return nullptr;
    }
    // a full stream table leaves errno as it was
    errno = 0;
    FILE *file = _fdopen(fd, "wb");
    if (file == nullptr) {
        int error = errno != 0 ? errno : EMFILE;
        _close(fd);
        errno = error;
    }
    return file;
}

// The stream is opened by name after the look, which has refused a reparse point (a link): making links
// takes a privilege on Windows.
static FILE *OpenStream(const std::string &path)
{
    HANDLE handle = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        SetErrno(GetLastError());
        return nullptr;
    }
    return OpenHandle(handle);
}

// Files are named by their path here: no folder is held.
DestinationKind OsOpenDestination(const std::string &path, FILE *&stream, int &folder)
{
    stream = nullptr;
    folder = -1;
    DestinationKind kind = OsDestinationKind(path);
    if (kind != DESTINATION_STREAM)
        return kind;
    stream = OpenStream(path);
    return stream != nullptr ? DESTINATION_STREAM : DESTINATION_FAILED;
}

// A read-only file, or one that another program holds open without sharing its deletion, is not replaced.
bool OsMayReplace(int, const std::string &path)
{
    DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return true;
    if (attributes & FILE_ATTRIBUTE_READONLY) {
        errno = EACCES;
        return false;
    }
    HANDLE handle = CreateFileA(path.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        SetErrno(GetLastError());
        return false;
    }
    CloseHandle(handle);
    return true;
}

// Names compare as the system resolves them: whole, and without regard to case.
bool OsSameEntry(const std::string &a, const std::string &b)
{
    char fullA[MAX_PATH], fullB[MAX_PATH];
    DWORD lengthA = GetFullPathNameA(a.c_str(), MAX_PATH, fullA, nullptr);
    DWORD lengthB = GetFullPathNameA(b.c_str(), MAX_PATH, fullB, nullptr);
    return lengthA > 0 && lengthA < MAX_PATH && lengthB > 0 && lengthB < MAX_PATH &&
           CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, fullA, -1, fullB, -1) == CSTR_EQUAL;
}

static bool Identify(const std::string &path, BY_HANDLE_FILE_INFORMATION &info)
{
    if (path == "-")
        return GetFileInformationByHandle(GetStdHandle(STD_OUTPUT_HANDLE), &info) != 0;
    HANDLE handle = CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    bool known = GetFileInformationByHandle(handle, &info) != 0;
    CloseHandle(handle);
    return known;
}

bool OsSameFile(const std::string &a, const std::string &b)
{
    BY_HANDLE_FILE_INFORMATION infoA, infoB;
    return Identify(a, infoA) && Identify(b, infoB) && infoA.dwVolumeSerialNumber == infoB.dwVolumeSerialNumber &&
           infoA.nFileIndexHigh == infoB.nFileIndexHigh && infoA.nFileIndexLow == infoB.nFileIndexLow;
}

FILE *OsCreateTemporary(int, const std::string &path, std::string &temporaryPath)
{
    size_t slash = path.find_last_of("/\\:");
    std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    for (int attempt = 0; attempt < NAME_TRIES; attempt++) {
        unsigned int high = 0, low = 0;
        if (rand_s(&high) != 0 || rand_s(&low) != 0) {
            errno = EACCES;
            return nullptr;
        }
        char suffix[32];
        snprintf(suffix, sizeof suffix, "%08x%08x.tmp", high, low);
        std::string candidate = folder + "vekmora-sim-" + suffix;
        HANDLE handle = CreateFileA(candidate.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                    CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE) {
            DWORD code = GetLastError();
            if (code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS)
                continue;
            SetErrno(code);
            return nullptr;
        }
        temporaryPath = candidate;
        return OpenHandle(handle);
    }
    errno = EEXIST;
    return nullptr;
}

// A file's permissions on Windows are its folder's, inherited by the temporary, which has its name from the start.
bool OsPrepareReplacement(FILE *, int, const std::string &, std::string &)
{
    return true;
}

bool OsReplace(int, const std::string &temporaryPath, const std::string &path)
{
    if (MoveFileExA(temporaryPath.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING))
        return true;
    SetErrno(GetLastError());
    return false;
}

bool OsLacksResource(int error)
{
    return error == EMFILE || error == ENFILE || error == ENOSPC || error == ENOMEM || error == EAGAIN || error == EIO;
}

void OsRemove(int, const char *temporaryPath)
{
    DeleteFileA(temporaryPath);
}

void OsCloseFolder(int)
{
}

static void (*interruptCleanup)(void);

// Runs on a thread of its own; returning FALSE lets the default handler end the process.
static BOOL WINAPI OnControl(DWORD)
{
    interruptCleanup();
    return FALSE;
}

void OsOnInterrupt(void (*cleanup)(void))
{
    interruptCleanup = cleanup;
    SetConsoleCtrlHandler(OnControl, TRUE);
}

// The control handler runs on a thread of its own and finds a temporary as soon as it is tracked.
void OsHoldInterrupts(bool)
{
}
