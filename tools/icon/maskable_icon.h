// The maskable icon: the ship on an opaque square that an install may cut to any shape.
#ifndef VEKMORA_TOOLS_ICON_MASKABLE_ICON_H
#define VEKMORA_TOOLS_ICON_MASKABLE_ICON_H

#include <stdint.h>

#include "tools/icon/icon_image.h"

// A launcher cuts a maskable icon to its own shape, keeping at least the circle of this share of the side
// about the centre.
static const double MASKABLE_SAFE_DIAMETER = 0.8;

// Called by the icon tool and the tests: a size x size icon, background (0xRRGGBB) everywhere but the
// ship, which is the square icon's ship made as large as lies within the safe circle. False as
// MakeSquareIcon is.
bool MakeMaskableIcon(const IconImage &sprite, int32_t size, uint32_t background, IconImage &icon);

#endif
