// Files the tools write: the simulator's dump and pictures, the icons, the glyph table. A file destination
// is built as a new file of its folder (unnamed where the system allows it, else under an unpredictable
// temporary name beside it) and renamed over it when complete, so a failed run leaves nothing that looks
// finished; a character device, FIFO, terminal or standard output is written in place as the run goes.
#ifndef VEKMORA_TOOLS_COMMON_OUTPUT_FILE_H
#define VEKMORA_TOOLS_COMMON_OUTPUT_FILE_H

#include <stdio.h>

#include <string>

struct OutputFile {
    FILE *file = nullptr;
    std::string path;
    // A file destination: written to a new file, renamed over it when complete; false when written in place.
    bool replacing = false;
    // The destination's folder, held from its check to the rename (where the system has descriptors; else -1).
    int folder = -1;
    // The new file's name in that folder while it has one (its path on Windows); empty while it is unnamed.
    std::string temporaryName;
    bool lackedResource = false;  // OpenOutput failed for want of a system resource (descriptors, space)
};

// Called first by main: standard streams the run was started without are held, so no output takes one.
void HoldStandardStreams(void);

// Called by main before any output opens, and by the first OpenOutput of a program that did not: a signal
// that would end the run (but for a crash) removes the temporaries first, and a write past a file size
// limit fails instead of ending it.
void CatchEndingSignals(void);

// Called once before the outputs open, with how many there are: room for them all to be open at once.
void ReserveOutputs(size_t count);

// Called before the first frame for every output; "-" is standard output. False with error when path
// is a folder, a link to a file or to nothing, another user's link in a folder others can write, a block
// device, a file that cannot be replaced, or cannot be created; output.lackedResource tells a system
// that ran out of something (open files, space, memory) from a destination at fault.
bool OpenOutput(OutputFile &output, const std::string &path, std::string &error);

// Called before the outputs are opened: a and b name one destination, so one would overwrite the other
// (one folder entry however spelled, or one stream or standard output).
bool SameDestination(const std::string &a, const std::string &b);

// Called to add bytes; false with error when the system refuses them.
bool WriteOutput(OutputFile &output, const void *bytes, size_t size, std::string &error);

// Called after the last write: closes the file (checking that everything reached it) and gives a
// temporary its real name. On failure removes the temporary.
bool CommitOutput(OutputFile &output, std::string &error);

// Called on any failure: closes the file and removes a temporary; does nothing when none is open.
void AbandonOutput(OutputFile &output);

#endif
