// Where the controls file is when --controls names none: one file per system, picked by the build.
#ifndef VEKMORA_APPLIB_CONTROLS_PLACE_H
#define VEKMORA_APPLIB_CONTROLS_PLACE_H

#include <stddef.h>

// The place as the help names it: "%APPDATA%\Vekmora\controls.conf", ...
extern const char CONTROLS_FILE_PLACE[];

// Called by the controls' reading when --controls names no file: the user's controls file into path (size
// bytes); false where there is none (no settings folder, or the browser, whose page gives the controls).
bool ControlsFilePlace(char *path, size_t size);

#endif
