// The first platform failure of the run, kept for main to report.
#include <stddef.h>

#include "platform/core/failure.h"

enum { FAILURE_TEXT_SIZE = 512 };

// Empty while nothing has failed.
static char failureText[FAILURE_TEXT_SIZE];

void CorePlatformFailed(const char *reason)
{
    if (failureText[0] != '\0')
        return;
    if (!reason || reason[0] == '\0')
        reason = "the platform failed";
    // One line on the terminal: control bytes (a library's error text may hold a newline) become spaces.
    size_t length = 0;
    for (; reason[length] != '\0' && length < sizeof failureText - 1; length++) {
        unsigned char byte = (unsigned char)reason[length];
        failureText[length] = byte < 0x20 || byte == 0x7F ? ' ' : (char)byte;
    }
    failureText[length] = '\0';
}

const char *CorePlatformFailure(void)
{
    return failureText[0] != '\0' ? failureText : nullptr;
}
