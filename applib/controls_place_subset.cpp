// The controls file where our Win32 subset runs: in the user's settings folder, as the XDG rules place it.
#include <stdio.h>
#include <stdlib.h>

#include "applib/controls_place.h"

const char CONTROLS_FILE_PLACE[] = "$XDG_CONFIG_HOME/vekmora/controls.conf (~/.config/vekmora/controls.conf)";

bool ControlsFilePlace(char *path, size_t size)
{
    // A relative folder in a variable is no folder of the rules: it is passed over.
    const char *folder = getenv("XDG_CONFIG_HOME");
    if (folder && folder[0] == '/')
        return (size_t)snprintf(path, size, "%s/vekmora/controls.conf", folder) < size;
    const char *home = getenv("HOME");
    return home && home[0] == '/' && (size_t)snprintf(path, size, "%s/.config/vekmora/controls.conf", home) < size;
}
