// Files the simulator writes: built under a temporary name beside the target and renamed when complete,
// so that a failed run leaves nothing that looks finished.
#ifndef VEKMORA_TOOLS_SIM_OUTPUT_FILE_H
#define VEKMORA_TOOLS_SIM_OUTPUT_FILE_H

#include <stdio.h>

#include <string>

struct OutputFile {
    FILE *file = nullptr;
    std::string path;
    std::string partialPath;
};

// Called before writing: opens the temporary file. False with error when it cannot.
bool OpenOutput(OutputFile &output, const std::string &path, std::string &error);

// Called after the last write: closes the file and gives it its real name. On failure removes it.
bool CommitOutput(OutputFile &output, std::string &error);

// Called on any failure: closes and removes the temporary file; does nothing when none is open.
void AbandonOutput(OutputFile &output);

#endif
