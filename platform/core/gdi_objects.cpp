// Owns the GDI pools (DC, bitmap and font records) and the stock objects: handles, SelectObject, DeleteObject.
#include <stdlib.h>

#include "platform/core/gdi_objects.h"

// A handle is kind, generation and slot packed in one number, never an address: a stale handle's
// generation no longer matches its slot, and a foreign value names no live slot of its kind.
// The generation takes what a pointer leaves beside slot and kind, at most 32 bits: 17 where
// pointers are 32 bits wide (the browser build), so it wraps there, harmlessly, after 2^17 reuses.
enum {
    HANDLE_SLOT_BITS = 12,
    HANDLE_KIND_BITS = 3,
    HANDLE_POINTER_BITS = (int)sizeof(uintptr_t) * 8,
    HANDLE_GENERATION_BITS = HANDLE_POINTER_BITS - HANDLE_SLOT_BITS - HANDLE_KIND_BITS > 32
                                 ? 32
                                 : HANDLE_POINTER_BITS - HANDLE_SLOT_BITS - HANDLE_KIND_BITS,
    HANDLE_KIND_SHIFT = HANDLE_SLOT_BITS + HANDLE_GENERATION_BITS,
};
static const uint32_t HANDLE_GENERATION_MASK = (uint32_t)(((uint64_t)1 << HANDLE_GENERATION_BITS) - 1);

enum StockBrush {
    STOCK_WHITE_BRUSH,
    STOCK_BLACK_BRUSH,
    STOCK_NULL_BRUSH,
    STOCK_BRUSH_COUNT,
};

struct GdiPools {
    GdiDc dcs[GDI_MAX_DCS];
    GdiBitmap bitmaps[GDI_MAX_BITMAPS];
    GdiFont fonts[GDI_MAX_FONTS];
    bool stockReady;
    HBITMAP defaultBitmap;
    uint32_t defaultBitmapPixel;
    HFONT systemFont;
};

static GdiPools gdi;

static void *MakeHandle(GdiKind kind, int slot, uint32_t generation)
{
    uintptr_t value = (uintptr_t)kind << HANDLE_KIND_SHIFT | (uintptr_t)generation << HANDLE_SLOT_BITS |
                      (uintptr_t)(slot + 1);
    return (void *)value;
}

// The slot a handle names if it is of that kind, else -1; whether its generation is current is the caller's
// check (HandleGeneration).
static int HandleSlot(const void *handle, GdiKind kind, int slotCount)
{
    uintptr_t value = (uintptr_t)handle;
    if (value >> HANDLE_KIND_SHIFT != (uintptr_t)kind)
        return -1;
    int slot = (int)(value & ((1u << HANDLE_SLOT_BITS) - 1)) - 1;
    if (slot < 0 || slot >= slotCount)
        return -1;
    return slot;
}

static uint32_t HandleGeneration(const void *handle)
{
    return (uint32_t)((uintptr_t)handle >> HANDLE_SLOT_BITS) & HANDLE_GENERATION_MASK;
}

// A pooled record's next generation, as its handles carry it.
static uint32_t NextGeneration(uint32_t generation)
{
    return (generation + 1) & HANDLE_GENERATION_MASK;
}

GdiDc *GdiDcRecord(HDC dc)
{
    int slot = HandleSlot(dc, GDI_DC, GDI_MAX_DCS);
    if (slot < 0 || !gdi.dcs[slot].used || gdi.dcs[slot].generation != HandleGeneration(dc))
        return nullptr;
    return &gdi.dcs[slot];
}

GdiBitmap *GdiBitmapRecord(HGDIOBJ object)
{
    int slot = HandleSlot(object, GDI_BITMAP, GDI_MAX_BITMAPS);
    if (slot < 0 || !gdi.bitmaps[slot].used || gdi.bitmaps[slot].generation != HandleGeneration(object))
        return nullptr;
    return &gdi.bitmaps[slot];
}

GdiFont *GdiFontRecord(HGDIOBJ object)
{
    int slot = HandleSlot(object, GDI_FONT, GDI_MAX_FONTS);
    if (slot < 0 || !gdi.fonts[slot].used || gdi.fonts[slot].generation != HandleGeneration(object))
        return nullptr;
    return &gdi.fonts[slot];
}

// Stock brushes live in no pool: their handles are fixed, slot 0 to 2, generation 0.
static int StockBrushIndex(HGDIOBJ object)
{
    int slot = HandleSlot(object, GDI_BRUSH, STOCK_BRUSH_COUNT);
    if (slot < 0 || HandleGeneration(object) != 0)
        return -1;
    return slot;
}

static void InitStock(void);

HBITMAP GdiNewBitmap(GdiBitmap **record)
{
    InitStock();
    for (int slot = 0; slot < GDI_MAX_BITMAPS; slot++) {
        GdiBitmap *bitmap = &gdi.bitmaps[slot];
        if (bitmap->used)
            continue;
        uint32_t generation = NextGeneration(bitmap->generation);
        *bitmap = GdiBitmap{};
        bitmap->used = true;
        bitmap->generation = generation;
        bitmap->selectedDc = GDI_NO_DC;
        *record = bitmap;
        return (HBITMAP)MakeHandle(GDI_BITMAP, slot, generation);
    }
    return nullptr;
}

HFONT GdiNewFont(GdiFont **record)
{
    InitStock();
    for (int slot = 0; slot < GDI_MAX_FONTS; slot++) {
        GdiFont *font = &gdi.fonts[slot];
        if (font->used)
            continue;
        uint32_t generation = NextGeneration(font->generation);
        *font = GdiFont{};
        font->used = true;
        font->generation = generation;
        font->sizeIndex = -1;
        *record = font;
        return (HFONT)MakeHandle(GDI_FONT, slot, generation);
    }
    return nullptr;
}

HDC GdiNewDc(GdiDc **record)
{
    InitStock();
    for (int slot = 0; slot < GDI_MAX_DCS; slot++) {
        GdiDc *dc = &gdi.dcs[slot];
        if (dc->used)
            continue;
        uint32_t generation = NextGeneration(dc->generation);
        *dc = GdiDc{};
        dc->used = true;
        dc->generation = generation;
        dc->font = gdi.systemFont;
        if (GdiFont *systemFont = GdiFontRecord(gdi.systemFont))
            systemFont->selectCount++;
        dc->bkMode = OPAQUE;
        dc->textColour = 0x000000;
        *record = dc;
        return (HDC)MakeHandle(GDI_DC, slot, generation);
    }
    return nullptr;
}

void GdiFreeDc(HDC handle)
{
    GdiDc *dc = GdiDcRecord(handle);
    if (!dc)
        return;
    if (GdiBitmap *bitmap = GdiBitmapRecord(dc->bitmap))
        if (!bitmap->stock)
            bitmap->selectedDc = GDI_NO_DC;
    if (GdiFont *font = GdiFontRecord(dc->font))
        font->selectCount--;
    dc->used = false;
}

static HFONT NewStockFont(void)
{
    GdiFont *font = nullptr;
    HFONT handle = GdiNewFont(&font);
    if (handle)
        font->stock = true;
    return handle;
}

static void InitStock(void)
{
    if (gdi.stockReady)
        return;
    gdi.stockReady = true;
    // The pools are empty here, so every stock object gets its slot.
    GdiBitmap *bitmap = nullptr;
    gdi.defaultBitmap = GdiNewBitmap(&bitmap);
    if (!bitmap)
        return;
    bitmap->stock = true;
    bitmap->width = 1;
    bitmap->height = 1;
    bitmap->bits = &gdi.defaultBitmapPixel;
    gdi.systemFont = NewStockFont();
}

HBITMAP GdiDefaultBitmap(void)
{
    InitStock();
    return gdi.defaultBitmap;
}

HGDIOBJ WINAPI GetStockObject(int index)
{
    InitStock();
    switch (index) {
    case WHITE_BRUSH: return MakeHandle(GDI_BRUSH, STOCK_WHITE_BRUSH, 0);
    case BLACK_BRUSH: return MakeHandle(GDI_BRUSH, STOCK_BLACK_BRUSH, 0);
    case NULL_BRUSH: return MakeHandle(GDI_BRUSH, STOCK_NULL_BRUSH, 0);
    case SYSTEM_FONT: return gdi.systemFont;
    default: return nullptr;
    }
}

HGDIOBJ WINAPI SelectObject(HDC handle, HGDIOBJ object)
{
    GdiDc *dc = GdiDcRecord(handle);
    if (!dc)
        return nullptr;
    if (GdiBitmap *bitmap = GdiBitmapRecord(object)) {
        // Only a memory DC holds a bitmap, and a bitmap sits in one DC at a time.
        // The stock 1x1 bitmap may sit in any number of DCs and is never tracked.
        int dcSlot = (int)(dc - gdi.dcs);
        if (dc->kind != DC_MEMORY)
            return nullptr;
        if (!bitmap->stock && bitmap->selectedDc != GDI_NO_DC && bitmap->selectedDc != dcSlot)
            return nullptr;
        HBITMAP previous = dc->bitmap;
        if (GdiBitmap *old = GdiBitmapRecord(previous))
            if (!old->stock)
                old->selectedDc = GDI_NO_DC;
        if (!bitmap->stock)
            bitmap->selectedDc = dcSlot;
        dc->bitmap = (HBITMAP)object;
        return previous;
    }
    if (GdiFont *font = GdiFontRecord(object)) {
        HFONT previous = dc->font;
        if (GdiFont *old = GdiFontRecord(previous))
            old->selectCount--;
        font->selectCount++;
        dc->font = (HFONT)object;
        return previous;
    }
    // Brushes only fill window backgrounds (the class brush); no DC draws with one.
    return nullptr;
}

BOOL WINAPI DeleteObject(HGDIOBJ object)
{
    if (GdiBitmap *bitmap = GdiBitmapRecord(object)) {
        if (bitmap->stock)
            return TRUE;
        if (bitmap->selectedDc != GDI_NO_DC)
            return FALSE;
        free(bitmap->bits);
        bitmap->bits = nullptr;
        bitmap->used = false;
        return TRUE;
    }
    if (GdiFont *font = GdiFontRecord(object)) {
        if (font->stock)
            return TRUE;
        if (font->selectCount > 0)
            return FALSE;
        font->used = false;
        return TRUE;
    }
    // Stock brushes are never deleted; asking is harmless.
    if (StockBrushIndex(object) >= 0)
        return TRUE;
    return FALSE;
}
