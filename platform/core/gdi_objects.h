// GDI records of the subset: device contexts, bitmaps, fonts and brushes in fixed pools addressed by handle.
#ifndef VEKMORA_PLATFORM_CORE_GDI_OBJECTS_H
#define VEKMORA_PLATFORM_CORE_GDI_OBJECTS_H

#include <stdint.h>

#include "platform/win32.h"

enum GdiKind {
    GDI_DC = 1,
    GDI_BITMAP = 2,
    GDI_FONT = 3,
    GDI_BRUSH = 4,
};

enum GdiDcKind {
    DC_MEMORY,
    DC_WINDOW,
    DC_SCREEN,
};

enum {
    GDI_MAX_DCS = 64,
    GDI_MAX_BITMAPS = 256,
    GDI_MAX_FONTS = 256,
    GDI_NO_DC = -1,
};

struct GdiBitmap {
    bool used;
    bool stock;
    uint32_t generation;
    int width;
    int height;
    bool bottomUp;
    uint32_t *bits;
    // The one DC this bitmap is selected into, or GDI_NO_DC.
    int selectedDc;
};

struct GdiFont {
    bool used;
    bool stock;
    uint32_t generation;
    // The rendered size this font draws with (text_glyphs.h), or -1 while a stock font is unresolved.
    int sizeIndex;
    // How many DCs have it selected; a selected font is not freed.
    int selectCount;
};

struct GdiDc {
    bool used;
    uint32_t generation;
    GdiDcKind kind;
    HWND window;
    HBITMAP bitmap;
    HFONT font;
    // Recorded for SetBkMode's answer only: text is always drawn transparent (no DC has a background colour).
    int bkMode;
    COLORREF textColour;
};

// What drawing code writes: pixels 0x00RRGGBB seen top row first; stride may be negative (bottom-up).
struct GdiPixels {
    uint32_t *topRow;
    int stride;
    int width;
    int height;
};

// Called by every GDI routine that takes a handle: the live record, or null for a stale or foreign handle.
GdiDc *GdiDcRecord(HDC dc);
GdiBitmap *GdiBitmapRecord(HGDIOBJ object);
GdiFont *GdiFontRecord(HGDIOBJ object);

// Called by CreateDIBSection, CreateFontA, and GetDC and CreateCompatibleDC, and for the stock objects:
// takes a free slot and returns its handle, or null when full.
HBITMAP GdiNewBitmap(GdiBitmap **record);
HFONT GdiNewFont(GdiFont **record);
HDC GdiNewDc(GdiDc **record);
// Called by DeleteDC and ReleaseDC: gives back what the DC holds selected, then frees its slot.
void GdiFreeDc(HDC dc);

// Called by CreateCompatibleDC: a memory DC starts with this 1x1 bitmap.
HBITMAP GdiDefaultBitmap(void);

// Called by BitBlt and TextOutA: the pixels a DC draws on; false when it has none (screen, closed window).
bool GdiDcPixels(HDC dc, GdiPixels *pixels);
// Called after BitBlt or TextOutA wrote through GdiDcPixels: shows a window DC's new pixels.
void GdiDcPixelsChanged(HDC dc);

#endif
