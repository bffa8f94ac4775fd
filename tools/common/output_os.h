// What the tools' output files need from the system: one .cpp per system, chosen by CMake.
#ifndef VEKMORA_TOOLS_COMMON_OUTPUT_OS_H
#define VEKMORA_TOOLS_COMMON_OUTPUT_OS_H

#include <stdio.h>

#include <string>

enum DestinationKind {
    DESTINATION_NEW,           // nothing there yet
    DESTINATION_FILE,          // a regular file, replaced by a rename
    DESTINATION_STREAM,        // a character device, FIFO or terminal: written in place
    DESTINATION_STDOUT,        // this process's standard output, reached through a link
    DESTINATION_FOLDER,
    DESTINATION_LINK,          // a link to a regular file, or to nothing
    DESTINATION_FOREIGN_LINK,  // another user's link in a folder others can write
    DESTINATION_DISK,          // a block device
    DESTINATION_CHANGED,       // replaced by something else while it was being opened
    DESTINATION_FAILED,        // the system refused to look or to open: errno says why
};

// Called by HoldStandardStreams, first in main: a standard stream the run was started without gets a
// descriptor that refuses its use, so that no output takes its number and receives what is written to it
// (a library's warnings).
void OsHoldStandardStreams(void);

// Called by ReserveOutputs before the outputs open: lets the process hold count more files open at once
// where the system allows it (a run holds every output open from its start).
void OsAllowOpenFiles(size_t count);

// Called by OpenOutput: opens what stands at path once and tells from the opened file what it is, so
// that nothing can be put in its place between the look and the write. Links are followed only where
// another user could not have made them (the rule the kernel applies in shared sticky folders). A stream
// comes back open for writing in stream; for a file destination, there or new, folder comes back holding
// the folder it is in (where the system has descriptors; -1 where it names files by their path), on which
// every later step is taken; anything else is closed again unwritten.
DestinationKind OsOpenDestination(const std::string &path, FILE *&stream, int &folder);

// Called by SameDestination: what stands at path now, only looked at.
DestinationKind OsDestinationKind(const std::string &path);

// Called by OpenOutput on a file destination, there or new: false with errno set when the system would
// refuse to rename a temporary to it (an immutable or append-only folder; an immutable or append-only file,
// or another user's file in a sticky folder, in its place).
bool OsMayReplace(int folder, const std::string &path);

// Called by SameDestination: a and b lead to one entry of one folder, whether or not it exists yet.
bool OsSameEntry(const std::string &a, const std::string &b);

// Called by SameDestination: a and b lead to one existing file or device; "-" is standard output.
bool OsSameFile(const std::string &a, const std::string &b);

// Called by OpenOutput: creates the file that will take path's name, in its folder, readable and writable
// by this user only, never through a link nor over an existing name: unnamed where the system allows it,
// else under a temporary name, left in temporaryName (on Windows its path). Null with errno set on failure.
FILE *OsCreateTemporary(int folder, const std::string &path, std::string &temporaryName);

// Called by CommitOutput before closing a temporary, interrupts held: gives it the permissions it keeps at
// path (the file it replaces lends them when that is this user's, else the umask decides) and, when it has
// no name yet, a temporary name in temporaryName.
bool OsPrepareReplacement(FILE *file, int folder, const std::string &path, std::string &temporaryName);

// Called by CommitOutput after closing a temporary: gives it the destination's name, replacing a file.
bool OsReplace(int folder, const std::string &temporaryName, const std::string &path);

// Called by OpenOutput on a refusal: error (an errno) says the system ran out of something (descriptors,
// space, memory) rather than that the destination is at fault.
bool OsLacksResource(int error);

// Removes a temporary of folder by the name OsCreateTemporary or OsPrepareReplacement gave it; safe inside an
// interrupt handler.
void OsRemove(int folder, const char *temporaryName);

// Called once an output is committed or abandoned: lets go of the folder OsOpenDestination held.
void OsCloseFolder(int folder);

// Called once, by CatchEndingSignals or the first OpenOutput: on any signal that would end the process
// but for a crash, cleanup runs before it ends; past a file size limit a write fails instead.
void OsOnInterrupt(void (*cleanup)(void));

// Called around a temporary's creation: while held, an interrupt waits.
void OsHoldInterrupts(bool hold);

#endif
