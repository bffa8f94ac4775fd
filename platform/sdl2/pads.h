// The SDL2 backend's gamepads (pads.cpp): SDL's game controllers, reported to the core as XInput's.
#ifndef VEKMORA_PLATFORM_SDL2_PADS_H
#define VEKMORA_PLATFORM_SDL2_PADS_H

#include <SDL.h>

// Called by StartVideo: starts SDL's game controllers; the program runs without them if it fails.
void PadsStart(void);

// Called by the event pump before it reads SDL's events: reads the pads, which queues their arrivals.
void PadsUpdate(void);

// Called by the event pump for SDL's controller events: opens pads as they arrive, closes them as they go.
void PadsDeviceEvent(const SDL_Event *event);

// Called by the event pump after SDL's events are read: each of the first XUSER_MAX_COUNT pads' controls
// as they are, and every place without a pad as empty.
void PadsReport(void);

#endif
