// What the glyph cache and the glyph baker need of the font faces and sizes that font_faces.cpp keeps.
#ifndef VEKMORA_PLATFORM_CORE_FONT_FACES_H
#define VEKMORA_PLATFORM_CORE_FONT_FACES_H

// font_faces.cpp also implements TextFindSize and TextSizeRecord (text_glyphs.h) of the FreeType source.

#include <stdint.h>

#include "platform/core/text_glyphs.h"

// Called by the glyph cache (glyph_cache.cpp) on a miss: renders codePoint at the size into glyph; false
// when the face has no glyph for it or rendering fails.
bool FontRenderGlyph(int size, uint32_t codePoint, FontGlyph *glyph);

// Called by the glyph baker, which rebakes when the file changes: the font file a size's face was loaded
// from, for an index TextFindSize returned; null for any other.
const char *FontFaceFile(int size);

#endif
