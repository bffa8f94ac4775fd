// Temporary-then-rename output files of the simulator.
#include "tools/sim/output_file.h"

#include <errno.h>
#include <string.h>

// Writes each output under a partial name and renames it once complete. After OpenOutput succeeds,
// the caller writes through output.file and ends with CommitOutput or AbandonOutput; the file
// pointer is non-null only between those calls.
static std::string Reason(void)
{
    return strerror(errno);
}

bool OpenOutput(OutputFile &output, const std::string &path, std::string &error)
{
    output.path = path;
    output.partialPath = path + ".partial";
    output.file = fopen(output.partialPath.c_str(), "wb");
    if (output.file == nullptr) {
        error = "cannot write " + output.partialPath + ": " + Reason();
        return false;
    }
    return true;
}

bool CommitOutput(OutputFile &output, std::string &error)
{
    // The stream's error flag is sticky, so a write that failed earlier is caught here even if the
    // close succeeds.
    bool written = ferror(output.file) == 0;
    if (fclose(output.file) != 0)
        written = false;
    // A later AbandonOutput then returns at once instead of closing the stream twice.
    output.file = nullptr;
    if (!written) {
        error = "cannot write " + output.partialPath + ": " + Reason();
        remove(output.partialPath.c_str());
        return false;
    }
    // Windows does not rename over an existing file; only a file we could write is replaced, never a folder.
    if (rename(output.partialPath.c_str(), output.path.c_str()) != 0) {
        // Append mode tests for write access without truncating what is there.
        if (FILE *existing = fopen(output.path.c_str(), "ab")) {
            fclose(existing);
            remove(output.path.c_str());
        }
        if (rename(output.partialPath.c_str(), output.path.c_str()) != 0) {
            error = "cannot rename " + output.partialPath + " to " + output.path + ": " + Reason();
            remove(output.partialPath.c_str());
            return false;
        }
    }
    return true;
}

void AbandonOutput(OutputFile &output)
{
    if (output.file == nullptr)
        return;
    fclose(output.file);
    output.file = nullptr;
    remove(output.partialPath.c_str());
}
