// The Windows icon file: several sizes of one icon in one file, for the program's resource.
#ifndef VEKMORA_TOOLS_ICON_ICO_FILE_H
#define VEKMORA_TOOLS_ICON_ICO_FILE_H

#include <stddef.h>
#include <stdint.h>

#include <vector>

#include "tools/icon/icon_image.h"

// Called by the icon tool: the images (each square, 1 to 256 px, 0xAARRGGBB) as an .ico. Images below 256 px
// are stored as 32-bit bitmaps, which every Windows reads; 256 px as PNG, as Windows stores that size.
// False only when memory runs out.
bool EncodeIco(const std::vector<IconImage> &images, std::vector<uint8_t> &ico);

#endif
