// The string literals of C++ source text, as the bytes the compiler makes of them.
#ifndef VEKMORA_TOOLS_GLYPHS_LITERALS_H
#define VEKMORA_TOOLS_GLYPHS_LITERALS_H

#include <string>
#include <vector>

// Called by the glyph baker for each game source: every string literal outside comments, adjacent
// literals joined as the compiler joins them, escapes (\x, octal, \n...) decoded.
std::vector<std::string> StringLiterals(const std::string &source);

#endif
