// What the glyph cache needs of the font faces and sizes that font_faces.cpp keeps, which also implements
// TextFindSize and TextSizeRecord of the FreeType glyph source.
#ifndef VEKMORA_PLATFORM_CORE_FONT_FACES_H
#define VEKMORA_PLATFORM_CORE_FONT_FACES_H

#include <stdint.h>

#include "platform/core/text_glyphs.h"

// Called by the glyph cache (glyph_cache.cpp) on a miss: renders codePoint at the size into glyph; false
// when the face has no glyph for it or rendering fails.
bool FontRenderGlyph(int size, uint32_t codePoint, FontGlyph *glyph);

#endif
