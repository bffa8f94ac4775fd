// TextGlyph of the FreeType glyph source: a cache of the glyphs font_faces.cpp renders, an open-addressed
// table keyed by font size and code page 932 bytes.
#include "platform/core/codepage.h"
#include "platform/core/font_faces.h"
#include "platform/core/no_memory.h"
#include "platform/core/text_glyphs.h"

enum {
    GLYPH_CACHE_SLOTS = 4096,
    // Past this fill the table stops taking glyphs, so probes stay short; later glyphs render each time.
    GLYPH_CACHE_LIMIT = GLYPH_CACHE_SLOTS * 3 / 4,
};

struct CachedGlyph {
    bool used;
    bool drawable;
    int size;
    unsigned code;
    FontGlyph glyph;
};

struct GlyphCache {
    CachedGlyph slots[GLYPH_CACHE_SLOTS];
    int count;
    // Where a glyph that finds the table full is rendered.
    FontGlyph scratch;
};

static GlyphCache cache;

static bool Render(int size, const unsigned char *bytes, int length, FontGlyph *glyph)
{
    uint32_t codePoint;
    if (DecodeCp932(bytes, length, &codePoint) != length || codePoint == 0)
        return false;
    return FontRenderGlyph(size, codePoint, glyph);
}

const FontGlyph *TextGlyph(int size, const unsigned char *bytes, int length)
{
    unsigned code = TextGlyphCode(bytes, length);
    unsigned slot = (code * 2654435761u ^ (unsigned)size * 40503u) % GLYPH_CACHE_SLOTS;
    while (cache.slots[slot].used) {
        CachedGlyph &entry = cache.slots[slot];
        if (entry.size == size && entry.code == code)
            return entry.drawable ? &entry.glyph : nullptr;
        slot = (slot + 1) % GLYPH_CACHE_SLOTS;
    }
    if (cache.count >= GLYPH_CACHE_LIMIT)
        return Render(size, bytes, length, &cache.scratch) ? &cache.scratch : nullptr;
    CachedGlyph &entry = cache.slots[slot];
    unsigned refusals = CoreOutOfMemoryCount();
    bool drawable = Render(size, bytes, length, &entry.glyph);
    // A glyph that memory cut short is no answer: the slot stays free and the next call renders again.
    if (!drawable && CoreOutOfMemoryCount() != refusals)
        return nullptr;
    entry.used = true;
    entry.size = size;
    entry.code = code;
    entry.drawable = drawable;
    cache.count++;
    return drawable ? &entry.glyph : nullptr;
}
