// The glyph cache of text output: each character of each font size is rendered once.
#ifndef VEKMORA_PLATFORM_CORE_TEXT_GLYPHS_H
#define VEKMORA_PLATFORM_CORE_TEXT_GLYPHS_H

#include "platform/core/font_faces.h"

// Called by TextOutA for each character (its 1 or 2 code page 932 bytes): the glyph to draw at the
// size, or null when the bytes are no valid character or the font cannot draw it.
const FontGlyph *TextGlyph(int size, const unsigned char *bytes, int length);

#endif
