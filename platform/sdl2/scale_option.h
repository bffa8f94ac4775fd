// The SDL2 backend's own options: the factor the player asks the window to be enlarged by, and whether
// fullscreen keeps to whole factors.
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

// Called by the present as it lays the frame out on a screen: true when only whole factors may enlarge it
// (--integer-scale, VEKMORA_INTEGER_SCALE=1), false when fullscreen may scale it sharply to fill the screen.
bool IntegerScaleOnly(void);

#endif
