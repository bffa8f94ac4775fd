// Output files of the simulator: temporary-then-rename for files, in place for streams.
#include "tools/common/output_file.h"

#include <errno.h>
#include <string.h>

#include "base/quote.h"
#include "tools/common/output_os.h"

// The temporaries not yet renamed nor removed, for the interrupt handler: nodes are only ever added
// at the head, and a node is filled before it is linked.
struct Temporary {
    // A plain character array rather than a std::string, so the handler can pass it straight to
    // OsRemove without allocating or building anything.
    char *path;
    // Volatile because the handler may read it between any two steps of the code it interrupted.
    volatile bool live;
    Temporary *next;
};
static Temporary *volatile temporaries;

// Runs inside the signal handler, so it only walks the list and unlinks: no allocation, no stdio,
// no change to the nodes.
static void RemoveTemporaries(void)
{
    for (Temporary *t = temporaries; t != nullptr; t = t->next) {
        if (t->live)
            OsRemove(t->path);
    }
}

static void Track(const std::string &path)
{
    Temporary *t = new Temporary;
    t->path = new char[path.size() + 1];
    memcpy(t->path, path.c_str(), path.size() + 1);
    t->live = true;
    t->next = temporaries;
    temporaries = t;
}

// Clears the flag but keeps the node linked and allocated, so a handler walking the list at that
// moment never meets freed memory. The list therefore grows by one node per temporary for the life
// of the process.
static void Forget(const std::string &path)
{
    for (Temporary *t = temporaries; t != nullptr; t = t->next) {
        if (t->live && path == t->path)
            t->live = false;
    }
}

static std::string Reason(void)
{
    return strerror(errno);
}

void HoldStandardStreams(void)
{
    OsHoldStandardStreams();
}

void ReserveOutputs(size_t count)
{
    OsAllowOpenFiles(count);
}

void CatchEndingSignals(void)
{
    static bool handlerSet = false;
    if (!handlerSet) {
        OsOnInterrupt(RemoveTemporaries);
        handlerSet = true;
    }
}

// Fails OpenOutput with the system's reason.
static bool SystemRefused(OutputFile &output, const std::string &what, std::string &error)
{
    output.lackedResource = OsLacksResource(errno);
    error = what + Printable(output.path) + ": " + Reason();
    return false;
}

bool OpenOutput(OutputFile &output, const std::string &path, std::string &error)
{
    output = OutputFile();
    output.path = path;
    std::string shown = Printable(path);
    FILE *stream = nullptr;
    // "-" is settled here and never reaches the system layer, which would look for a file of that
    // name.
    DestinationKind kind = path == "-" ? DESTINATION_STDOUT : OsOpenDestination(path, stream);
    // Only a regular file or a free name leaves the switch by break and goes on to get a
    // temporary; the other kinds return here, the refused ones with output.file still null.
    switch (kind) {
    case DESTINATION_STDOUT:
        output.file = stdout;
        return true;
    case DESTINATION_STREAM:
        output.file = stream;
        return true;
    case DESTINATION_FOLDER:
        error = "cannot write " + shown + ": it is a folder";
        return false;
    case DESTINATION_LINK:
        error = "cannot write " + shown + ": it is a link; name the file it leads to, or remove it";
        return false;
    case DESTINATION_FOREIGN_LINK:
        error = "cannot write " + shown + ": another user's link in a folder others can write is not followed";
        return false;
    case DESTINATION_DISK:
        error = "cannot write " + shown + ": it is a block device";
        return false;
    case DESTINATION_CHANGED:
        error = "cannot write " + shown + ": it was replaced while it was being opened";
        return false;
    case DESTINATION_FAILED:
        return SystemRefused(output, "cannot write ", error);
    case DESTINATION_FILE:
        // found now rather than at the rename, after the whole run
        if (!OsMayReplace(path))
            return SystemRefused(output, "cannot replace ", error);
        break;
    case DESTINATION_NEW:
        if (!OsMayReplace(path))
            return SystemRefused(output, "cannot write ", error);
        break;
    }
    CatchEndingSignals();
    // an interrupt between the file's creation and its tracking would leave it behind
    OsHoldInterrupts(true);
    output.file = OsCreateTemporary(path, output.temporaryPath);
    // Track and OsHoldInterrupts may change errno, so the reason for a failed creation is kept
    // across them and restored for SystemRefused.
    int saved = errno;
    if (output.file != nullptr)
        Track(output.temporaryPath);
    OsHoldInterrupts(false);
    if (output.file == nullptr) {
        errno = saved;
        return SystemRefused(output, "cannot write ", error);
    }
    return true;
}

static bool WrittenInPlace(const std::string &path)
{
    if (path == "-")
        return true;
    DestinationKind kind = OsDestinationKind(path);
    return kind == DESTINATION_STREAM || kind == DESTINATION_STDOUT;
}

bool SameDestination(const std::string &a, const std::string &b)
{
    if (a == b)
        return true;
    // "out.bin" and "./out.bin" match here even before either exists. "-" is kept out because
    // OsSameEntry would take it for a file name and match it with "./-", which is a real file.
    if (a != "-" && b != "-" && OsSameEntry(a, b))
        return true;
    // two names of one regular file are two destinations: each gets its own rename
    return (WrittenInPlace(a) || WrittenInPlace(b)) && OsSameFile(a, b);
}

bool WriteOutput(OutputFile &output, const void *bytes, size_t size, std::string &error)
{
    // True means only that stdio accepted the bytes; a full disk may show up as late as the flush
    // in CommitOutput.
    if (size == 0 || fwrite(bytes, 1, size, output.file) == size)
        return true;
    error = "cannot write " + Printable(output.path) + ": " + Reason();
    return false;
}

static bool CloseOutput(OutputFile &output)
{
    FILE *file = output.file;
    // Cleared first, so that AbandonOutput after a failed close does not close the same stream
    // again.
    output.file = nullptr;
    if (file == stdout)
        return fflush(file) == 0 && ferror(file) == 0;
    // ferror also catches a write that failed earlier, even when the last flush succeeds.
    bool written = fflush(file) == 0 && ferror(file) == 0;
    // The mode is set through the open descriptor, so this has to come before fclose.
    if (written && !output.temporaryPath.empty() && !OsSetReplacementMode(file, output.path))
        written = false;
    // A successful fclose may still alter errno; the earlier failure's reason is put back, while a
    // failing fclose reports its own.
    int saved = errno;
    if (fclose(file) != 0)
        return false;
    errno = saved;
    return written;
}

bool CommitOutput(OutputFile &output, std::string &error)
{
    if (!CloseOutput(output)) {
        // The message is built before AbandonOutput, whose own system calls could overwrite errno.
        error = "cannot write " + Printable(output.path) + ": " + Reason();
        AbandonOutput(output);
        return false;
    }
    if (output.temporaryPath.empty())
        return true;
    if (!OsReplace(output.temporaryPath, output.path)) {
        error = "cannot replace " + Printable(output.path) + ": " + Reason();
        AbandonOutput(output);
        return false;
    }
    // Forgotten only after the rename: an interrupt in between merely tries to remove a name that
    // is gone, whereas the other order could leave the temporary behind.
    Forget(output.temporaryPath);
    // With the name cleared, a later AbandonOutput has nothing to remove.
    output.temporaryPath.clear();
    return true;
}

void AbandonOutput(OutputFile &output)
{
    // Standard output belongs to the whole process and stays open. The result of fclose is
    // ignored, since the output is being given up anyway.
    if (output.file != nullptr && output.file != stdout)
        fclose(output.file);
    output.file = nullptr;
    if (!output.temporaryPath.empty()) {
        OsRemove(output.temporaryPath.c_str());
        Forget(output.temporaryPath);
        output.temporaryPath.clear();
    }
}
