// Placeholder that keeps the tree linking until the frame driver lands.
#include "game/game.h"

void RunGameFrame(void)
{
}
