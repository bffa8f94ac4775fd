// Output files of the simulator: temporary-then-rename for files, in place for streams.
#include "tools/common/output_file.h"

#include <errno.h>
#include <string.h>

#include "base/quote.h"
#include "tools/common/output_os.h"

// The temporaries not yet renamed nor removed, for the interrupt handler: nodes are only ever added
// at the head, and a node is filled before it is linked.
struct Temporary {
    int folder;
    // Owned copy as a plain C string, because OsRemove takes one. Nodes and names are never freed,
    // so the handler can walk the list at any moment.
    char *name;
    // Cleared once the file is renamed or removed. The node stays linked, and the handler skips
    // it.
    volatile bool live;
    Temporary *next;
};
static Temporary *volatile temporaries;

static void RemoveTemporaries(void)
{
    for (Temporary *t = temporaries; t != nullptr; t = t->next) {
        if (t->live)
            OsRemove(t->folder, t->name);
    }
}

// Both callers hold interrupts from before the name exists until this returns, so a named
// temporary is on the list before a signal can be handled.
static void Track(int folder, const std::string &name)
{
    Temporary *t = new Temporary;
    t->folder = folder;
    t->name = new char[name.size() + 1];
    memcpy(t->name, name.c_str(), name.size() + 1);
    t->live = true;
    t->next = temporaries;
    temporaries = t;
}

// Matches live nodes only: a folder's descriptor number can come back for another folder after it
// is closed, so old nodes may hold the same number.
static void Forget(int folder, const std::string &name)
{
    for (Temporary *t = temporaries; t != nullptr; t = t->next) {
        if (t->live && t->folder == folder && name == t->name)
            t->live = false;
    }
}

// Reads errno, so it has to run before any cleanup that could change it.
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
    // For example, ENOSPC on POSIX sets lackedResource, while EACCES leaves it false and so points
    // at the destination.
    output.lackedResource = OsLacksResource(errno);
    error = what + Printable(output.path) + ": " + Reason();
    return false;
}

bool OpenOutput(OutputFile &output, const std::string &path, std::string &error)
{
    // The reset drops an earlier handle and folder without closing them, so an output must be
    // committed or abandoned before it is opened again.
    output = OutputFile();
    output.path = path;
    std::string shown = Printable(path);
    FILE *stream = nullptr;
    DestinationKind kind = path == "-" ? DESTINATION_STDOUT : OsOpenDestination(path, stream, output.folder);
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
    case DESTINATION_NEW:
        // found now rather than at the rename, after the whole run
        if (!OsMayReplace(output.folder, path)) {
            // The message is built before AbandonOutput, whose closing of the folder could
            // overwrite errno.
            SystemRefused(output, kind == DESTINATION_FILE ? "cannot replace " : "cannot write ", error);
            AbandonOutput(output);
            return false;
        }
        break;
    }
    CatchEndingSignals();
    output.replacing = true;
    // an interrupt between the file's creation and its tracking would leave it behind
    OsHoldInterrupts(true);
    output.file = OsCreateTemporary(output.folder, path, output.temporaryName);
    // Letting interrupts through again makes system calls of its own, so the creation's errno is
    // put aside for the message below.
    int saved = errno;
    // An empty name means an unnamed file, which has nothing to remove yet; CloseOutput tracks it
    // once it gets a name.
    if (output.file != nullptr && !output.temporaryName.empty())
        Track(output.folder, output.temporaryName);
    OsHoldInterrupts(false);
    if (output.file == nullptr) {
        errno = saved;
        SystemRefused(output, "cannot write ", error);
        AbandonOutput(output);
        return false;
    }
    return true;
}

static bool WrittenInPlace(const std::string &path)
{
    // Tested first because OsDestinationKind would look for a file called "-" in the current
    // folder.
    if (path == "-")
        return true;
    DestinationKind kind = OsDestinationKind(path);
    return kind == DESTINATION_STREAM || kind == DESTINATION_STDOUT;
}

bool SameDestination(const std::string &a, const std::string &b)
{
    if (a == b)
        return true;
    // "out.ppm" and "./out.ppm" match here. "-" is kept out, or standard output would count as the
    // same entry as a file given as "./-".
    if (a != "-" && b != "-" && OsSameEntry(a, b))
        return true;
    // two names of one regular file are two destinations: each gets its own rename
    return (WrittenInPlace(a) || WrittenInPlace(b)) && OsSameFile(a, b);
}

bool WriteOutput(OutputFile &output, const void *bytes, size_t size, std::string &error)
{
    // A short count is a failure. Success may only mean the bytes are buffered, so a full disk can
    // first show at CommitOutput.
    if (size == 0 || fwrite(bytes, 1, size, output.file) == size)
        return true;
    error = "cannot write " + Printable(output.path) + ": " + Reason();
    return false;
}

// A new file gets its permissions, and a name while it is still open when it has none, so that its
// rename can come once it is closed.
static bool CloseOutput(OutputFile &output)
{
    FILE *file = output.file;
    output.file = nullptr;
    // Standard output is flushed but left open, as it belongs to the whole process.
    if (file == stdout)
        return fflush(file) == 0 && ferror(file) == 0;
    bool written = fflush(file) == 0 && ferror(file) == 0;
    if (written && output.replacing) {
        OsHoldInterrupts(true);
        // A temporary named at creation is already on the list; only a name given just now needs
        // tracking.
        bool named = !output.temporaryName.empty();
        written = OsPrepareReplacement(file, output.folder, output.path, output.temporaryName);
        if (!named && !output.temporaryName.empty())
            Track(output.folder, output.temporaryName);
        OsHoldInterrupts(false);
    }
    int saved = errno;
    // If fclose fails, its own errno is the one reported; otherwise the errno of the earlier step
    // is put back.
    if (fclose(file) != 0)
        return false;
    errno = saved;
    return written;
}

bool CommitOutput(OutputFile &output, std::string &error)
{
    if (!CloseOutput(output)) {
        error = "cannot write " + Printable(output.path) + ": " + Reason();
        AbandonOutput(output);
        return false;
    }
    if (!output.replacing)
        return true;
    if (!OsReplace(output.folder, output.temporaryName, output.path)) {
        error = "cannot replace " + Printable(output.path) + ": " + Reason();
        AbandonOutput(output);
        return false;
    }
    // Comes before the folder is closed, so the handler never uses a live node whose descriptor is
    // gone. A signal just before this only tries to remove a name the rename has already taken
    // away.
    Forget(output.folder, output.temporaryName);
    output.temporaryName.clear();
    OsCloseFolder(output.folder);
    output.folder = -1;
    output.replacing = false;
    return true;
}

void AbandonOutput(OutputFile &output)
{
    // After CloseOutput the handle is null, so a failed commit does not close the file twice.
    if (output.file != nullptr && output.file != stdout)
        fclose(output.file);
    output.file = nullptr;
    if (!output.temporaryName.empty()) {
        // Removed first, forgotten second: a signal in between repeats the removal, while the
        // other order could leave the file behind.
        OsRemove(output.folder, output.temporaryName.c_str());
        Forget(output.folder, output.temporaryName);
        output.temporaryName.clear();
    }
    OsCloseFolder(output.folder);
    output.folder = -1;
    output.replacing = false;
}
