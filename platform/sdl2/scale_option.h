// The SDL2 backend's own option: the factor the player asks the window to be enlarged by.
#ifndef VEKMORA_PLATFORM_SDL2_SCALE_OPTION_H
#define VEKMORA_PLATFORM_SDL2_SCALE_OPTION_H

// Whole factors the window may be enlarged by.
enum {
    SCALE_MIN = 1,
    SCALE_MAX = 8,
};

// Called by BackendOpenWindow: the factor --scale or VEKMORA_SCALE asked for, SCALE_MIN to SCALE_MAX, or 0
// when the desktop's scale decides.
int RequestedScale(void);

#endif
