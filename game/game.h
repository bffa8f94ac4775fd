// The game: its state, the frame driver and the routines the frame calls.
#ifndef VEKMORA_GAME_GAME_H
#define VEKMORA_GAME_GAME_H

// Called by the main loop once per active frame, after the back buffer has been filled with white.
void RunGameFrame(void);

#endif
