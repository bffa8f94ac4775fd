// Font faces and rendered sizes of the subset: fontconfig lookup, FreeType faces kept for the process.
#ifndef VEKMORA_PLATFORM_CORE_FONT_FACES_H
#define VEKMORA_PLATFORM_CORE_FONT_FACES_H

#include <stdint.h>

#include "platform/core/text_glyphs.h"

// Called by the FreeType glyph source (text_glyphs.cpp) for TextFindSize: the face for a code page 932
// face name, or the installed Japanese monospaced Gothic face when the name is unknown or empty;
// -1 when no usable font exists.
int FontFindFace(const char *faceNameCp932);

// Called for TextFindSize: the rendered size of a face for CreateFontA's height and width; -1 when it
// cannot be made.
int FontFindSize(int face, int height, int width);

// Called for TextSizeRecord: the size's record, for an index FontFindSize returned.
const FontSize *FontSizeRecord(int size);

// Called by the glyph cache on a miss: renders codePoint at the size into glyph; false when the
// face has no glyph for it or rendering fails.
bool FontRenderGlyph(int size, uint32_t codePoint, FontGlyph *glyph);

#endif
