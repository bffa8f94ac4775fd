// The ship sprite as the game draws it, read back as pixels.
#ifndef VEKMORA_TOOLS_ICON_SHIP_SPRITE_H
#define VEKMORA_TOOLS_ICON_SHIP_SPRITE_H

#include "tools/icon/icon_image.h"

// Called by the icon tool and the tests: draws "＿Л○" with DrawSprite on a white back buffer (creating
// the renderer) and returns the 64x16 area it lies in.
IconImage DrawShipSprite(void);

#endif
