// The controls file on Windows: in the user's roaming application data, %APPDATA%\Vekmora.
#include <stdio.h>
#include <stdlib.h>

#include "applib/controls_place.h"

const char CONTROLS_FILE_PLACE[] = "%APPDATA%\\Vekmora\\controls.conf";

bool ControlsFilePlace(char *path, size_t size)
{
    const char *folder = getenv("APPDATA");
    return folder && folder[0] != '\0' && (size_t)snprintf(path, size, "%s\\Vekmora\\controls.conf", folder) < size;
}
