// The program's names: its window's class and title, the caption of its message boxes, the sprites' font.
#ifndef VEKMORA_APPLIB_NAMES_H
#define VEKMORA_APPLIB_NAMES_H

// Read by the application library, and by the tests, benchmarks and tools that must name the same things.

// Together the single-instance key. The title, VEKMORA_TITLE, comes from the build with the version in it.
static const char WINDOW_CLASS[] = "Vekmora";
static const char WINDOW_TITLE[] = VEKMORA_TITLE;
static const char ERROR_CAPTION[] = "Vekmora";

// The sprite font's face name, as its code page 932 bytes, so the source encoding does not matter.
static const char SPRITE_FACE[] = "\x82\x6C\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4E";
// The same face's English family name, which GDI matches too: where the ANSI code page is not 932 the bytes
// above read as another name, and GDI would pick some other font by the character set alone.
static const char SPRITE_FACE_ENGLISH[] = "MS Gothic";

#endif
