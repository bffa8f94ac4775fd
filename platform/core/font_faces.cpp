// Font lookup through fontconfig and FreeType faces and sizes, loaded once and kept for the process.
#include <errno.h>
#include <fcntl.h>
#include <math.h>
#include <stdio.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SIZES_H
#include FT_TRUETYPE_TABLES_H

#include "platform/core/codepage.h"
#include "platform/core/font_faces.h"
#include "platform/core/messagebox.h"
#include "platform/core/no_memory.h"
#include "platform/core/notice.h"

enum {
    MAX_FACES = 8,
    MAX_NAMES = 16,
    MAX_SIZES = 32,
    // Win32 reads a face name up to LF_FACESIZE bytes, terminator included.
    FACE_NAME_SIZE = 32,
    FACE_PATH_SIZE = 1024,
    // Rendered sizes stop at 1024 px; a larger request is refused before its arithmetic can overflow.
    MAX_REQUESTED_SIDE = 4096,
    NO_FACE = -1,
    FALLBACK_UNRESOLVED = -2,
    // fontconfig's configuration parser crashes when an allocation fails, and a lookup that runs short finds
    // nothing: font work starts only with this much address space to spare (a face's file is mapped whole).
    FONT_WORK_ROOM = 8 * 1024 * 1024,
};

// The stand-in for the program's Japanese Gothic face when its name is not installed.
static const char FALLBACK_FAMILY[] = "IPAGothic";

struct LoadedFace {
    char path[FACE_PATH_SIZE];
    int index;
    FT_Face face;
};

// A face name already looked up, as the bytes the caller gave.
struct KnownName {
    char name[FACE_NAME_SIZE];
    int face;
};

struct LoadedSize {
    FontSize layout;
    FT_Size size;
};

struct FontFaces {
    bool libraryTried;
    FT_Library library;
    LoadedFace faces[MAX_FACES];
    int faceCount;
    KnownName names[MAX_NAMES];
    int nameCount;
    int fallback;
    LoadedSize sizes[MAX_SIZES];
    int sizeCount;
};

static FontFaces fonts = {false, nullptr, {}, 0, {}, 0, FALLBACK_UNRESOLVED, {}, 0};

static bool RoomToSpare(void)
{
    return CoreRoomToSpare(FONT_WORK_ROOM);
}

// Tried again after a failure for want of memory, which may pass; any other failure is final.
static bool StartLibraries(void)
{
    if (fonts.libraryTried)
        return fonts.library != nullptr;
    if (!RoomToSpare()) {
        CoreOutOfMemory("fontconfig and FreeType cannot be started");
        return false;
    }
    errno = 0;
    if (!FcInit()) {
        if (errno == ENOMEM || !RoomToSpare())
            CoreOutOfMemory("fontconfig cannot be started");
        else
            fonts.libraryTried = true;
        return false;
    }
    FT_Error error = FT_Init_FreeType(&fonts.library);
    if (error != 0) {
        fonts.library = nullptr;
        if (error == FT_Err_Out_Of_Memory)
            CoreOutOfMemory("FreeType cannot be started");
        else
            fonts.libraryTried = true;
        return false;
    }
    fonts.libraryTried = true;
    return true;
}

// The face's cell in font units: the OS/2 Windows ascent and descent, else the horizontal header's.
// False when both are empty, as in a broken font: nothing could be laid out from it.
static bool CellMetrics(FT_Face face, double *ascent, double *descent)
{
    TT_OS2 *os2 = (TT_OS2 *)FT_Get_Sfnt_Table(face, FT_SFNT_OS2);
    *ascent = os2 ? os2->usWinAscent : face->ascender;
    *descent = os2 ? os2->usWinDescent : -face->descender;
    if (*ascent + *descent <= 0) {
        *ascent = face->ascender;
        *descent = -face->descender;
    }
    return *ascent + *descent > 0 && face->units_per_EM > 0;
}

// Loads the face at path/index once; later calls find it loaded.
// The font file mapped whole, as FreeType would map it itself; we map it so that a mapping refused for
// want of memory is known as such (FreeType goes on to look for resource forks, and its error and errno
// then say only that nothing was found). Null when the file cannot be mapped; the mapping is never given
// back but for a face that cannot be used.
static const FT_Byte *MapFontFile(const char *path, size_t *size)
{
    int file = open(path, O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return nullptr;
    struct stat status;
    void *bytes = MAP_FAILED;
    int mapError = 0;
    if (fstat(file, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0) {
        *size = (size_t)status.st_size;
        bytes = mmap(nullptr, *size, PROT_READ, MAP_PRIVATE, file, 0);
        if (bytes == MAP_FAILED)
            mapError = errno;
    }
    close(file);
    if (bytes == MAP_FAILED) {
        if (mapError == ENOMEM) {
            char what[FACE_PATH_SIZE + 64];
            snprintf(what, sizeof what, "the font %s cannot be mapped", path);
            CoreOutOfMemory(what);
        }
        return nullptr;
    }
    return (const FT_Byte *)bytes;
}

static int LoadFace(const char *path, int index)
{
    for (int i = 0; i < fonts.faceCount; i++)
        if (fonts.faces[i].index == index && strcmp(fonts.faces[i].path, path) == 0)
            return i;
    if (fonts.faceCount == MAX_FACES || strlen(path) >= FACE_PATH_SIZE)
        return NO_FACE;
    size_t size = 0;
    const FT_Byte *bytes = MapFontFile(path, &size);
    if (!bytes)
        return NO_FACE;
    FT_Face face;
    FT_Error error = FT_New_Memory_Face(fonts.library, bytes, (FT_Long)size, index, &face);
    if (error != 0) {
        if (error == FT_Err_Out_Of_Memory)
            CoreOutOfMemory("FreeType cannot load a font");
        munmap((void *)bytes, size);
        return NO_FACE;
    }
    // Glyphs are looked up by Unicode code point; a face without such a map cannot serve code page 932.
    double ascent, descent;
    if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0 || !FT_IS_SCALABLE(face) ||
        !CellMetrics(face, &ascent, &descent)) {
        FT_Done_Face(face);
        munmap((void *)bytes, size);
        return NO_FACE;
    }
    LoadedFace *loaded = &fonts.faces[fonts.faceCount];
    strcpy(loaded->path, path);
    loaded->index = index;
    loaded->face = face;
    return fonts.faceCount++;
}

// Whether a font fontconfig offers is the one asked for: with family set, only a font of exactly that
// family counts, since fontconfig always offers some font, however unlike the one asked for.
static bool Acceptable(FcPattern *font, const char *family, bool needJapanese)
{
    if (family) {
        bool named = false;
        FcChar8 *name;
        for (int i = 0; FcPatternGetString(font, FC_FAMILY, i, &name) == FcResultMatch; i++)
            if (FcStrCmpIgnoreCase(name, (const FcChar8 *)family) == 0)
                named = true;
        if (!named)
            return false;
    }
    if (needJapanese) {
        FcLangSet *languages;
        if (FcPatternGetLangSet(font, FC_LANG, 0, &languages) != FcResultMatch ||
            FcLangSetHasLang(languages, (const FcChar8 *)"ja") == FcLangDifferentLang)
            return false;
    }
    return true;
}

// The first font fontconfig ranks for pattern that is acceptable and loads: a face that cannot be used
// gives way to the next one.
static int MatchFace(FcPattern *pattern, const char *family, bool needJapanese)
{
    FcResult result = FcResultNoMatch;
    FcFontSet *ranked = nullptr;
    if (RoomToSpare() && FcConfigSubstitute(nullptr, pattern, FcMatchPattern)) {
        FcDefaultSubstitute(pattern);
        ranked = FcFontSort(nullptr, pattern, FcFalse, nullptr, &result);
    }
    if (!ranked) {
        if (result == FcResultOutOfMemory || !RoomToSpare())
            CoreOutOfMemory("fontconfig cannot look up the fonts");
        return NO_FACE;
    }
    int face = NO_FACE;
    for (int i = 0; i < ranked->nfont && face == NO_FACE; i++) {
        FcPattern *font = ranked->fonts[i];
        FcChar8 *file;
        int index = 0;
        if (!Acceptable(font, family, needJapanese) || FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch)
            continue;
        FcPatternGetInteger(font, FC_INDEX, 0, &index);
        face = LoadFace((const char *)file, index);
    }
    FcFontSetDestroy(ranked);
    return face;
}

static int FindNamedFace(const char *familyUtf8)
{
    FcPattern *pattern = FcPatternCreate();
    if (!pattern || !FcPatternAddString(pattern, FC_FAMILY, (const FcChar8 *)familyUtf8)) {
        CoreOutOfMemory("fontconfig cannot look up the fonts");
        if (pattern)
            FcPatternDestroy(pattern);
        return NO_FACE;
    }
    int face = MatchFace(pattern, familyUtf8, false);
    FcPatternDestroy(pattern);
    return face;
}

static int FindFallbackFace(void)
{
    if (fonts.fallback != FALLBACK_UNRESOLVED)
        return fonts.fallback;
    // The named Gothic first; else whatever Japanese monospaced face fontconfig prefers.
    unsigned refusals = CoreOutOfMemoryCount();
    int face = FindNamedFace(FALLBACK_FAMILY);
    if (face == NO_FACE) {
        FcPattern *pattern = FcPatternCreate();
        if (pattern && FcPatternAddString(pattern, FC_FAMILY, (const FcChar8 *)"monospace") &&
            FcPatternAddString(pattern, FC_LANG, (const FcChar8 *)"ja") &&
            FcPatternAddInteger(pattern, FC_SPACING, FC_MONO))
            face = MatchFace(pattern, nullptr, true);
        else
            CoreOutOfMemory("fontconfig cannot look up the fonts");
        if (pattern)
            FcPatternDestroy(pattern);
    }
    // A lookup that memory cut short says nothing of what is installed (it may have passed over the best
    // face): it is tried again next time.
    if (CoreOutOfMemoryCount() != refusals)
        return face;
    // Without it every sprite is blank: say so once, and what provides one, on standard error and in a
    // box, since a start from the desktop's menu shows no standard error.
    if (face == NO_FACE) {
        CoreNotice("no Japanese Gothic font was found: install one, such as the package fonts-ipafont-gothic");
        CoreShowMessageBox("No Japanese Gothic font was found, so the game draws nothing.\n\n"
                           "Install one, such as the package fonts-ipafont-gothic:\n"
                           "    sudo apt install fonts-ipafont-gothic",
                           "Vekmora", false);
    }
    fonts.fallback = face;
    return face;
}

// A font refused for want of memory leaves the sprites blank as a missing one does: told in a box too,
// once, for a start from the desktop's menu.
static void TellFontRefused(void)
{
    static bool told = false;
    if (told)
        return;
    told = true;
    CoreShowMessageBox("There was not enough memory to load the Japanese Gothic font, so the game may draw "
                       "nothing.\n\nClose other programs, then start the game again.",
                       "Vekmora", false);
}

// The face for a code page 932 face name, or the installed Japanese monospaced Gothic face when the name is
// unknown or empty; -1 when no usable font exists.
static int FontFindFace(const char *faceNameCp932)
{
    unsigned refusals = CoreOutOfMemoryCount();
    if (!StartLibraries()) {
        if (CoreOutOfMemoryCount() != refusals)
            TellFontRefused();
        return NO_FACE;
    }
    char name[FACE_NAME_SIZE] = {};
    if (faceNameCp932)
        for (int i = 0; i < FACE_NAME_SIZE - 1 && faceNameCp932[i]; i++)
            name[i] = faceNameCp932[i];
    for (int i = 0; i < fonts.nameCount; i++)
        if (strcmp(fonts.names[i].name, name) == 0)
            return fonts.names[i].face;

    int face = NO_FACE;
    if (name[0]) {
        char utf8[FACE_NAME_SIZE * 3];
        Cp932ToUtf8(name, utf8, sizeof utf8);
        face = FindNamedFace(utf8);
    }
    if (face == NO_FACE)
        face = FindFallbackFace();
    // Remember the answer, even a failed one: a lookup costs far more than a sprite may. Not one that
    // memory cut short.
    if (CoreOutOfMemoryCount() != refusals) {
        if (face == NO_FACE)
            TellFontRefused();
        return face;
    }
    if (fonts.nameCount < MAX_NAMES) {
        KnownName *known = &fonts.names[fonts.nameCount++];
        memcpy(known->name, name, sizeof name);
        known->face = face;
    }
    return face;
}

// GDI's layout of a face at a CreateFontA height and width: a positive height is the cell (ascent and
// descent from the OS/2 Windows metrics, scaled to sum to it), a negative one the em; a width sets
// the average character width.
static FontSize LayOut(FT_Face face, int faceIndex, int height, int width)
{
    TT_OS2 *os2 = (TT_OS2 *)FT_Get_Sfnt_Table(face, FT_SFNT_OS2);
    double winAscent, winDescent;
    CellMetrics(face, &winAscent, &winDescent);
    double unitsPerEm = face->units_per_EM;
    double cellUnits = winAscent + winDescent;

    FontSize layout = {};
    layout.face = faceIndex;
    layout.requestedHeight = height;
    layout.requestedWidth = width;
    // GDI's default cell when a program asks for no height.
    int cell = height == 0 ? 16 : height;
    double ppem;
    if (cell > 0) {
        ppem = floor(unitsPerEm * cell / cellUnits + 0.5);
        layout.ascent = (int)floor(winAscent * cell / cellUnits + 0.5);
        layout.descent = cell - layout.ascent;
    } else {
        ppem = -cell;
        layout.ascent = (int)floor(winAscent * ppem / unitsPerEm + 0.5);
        layout.descent = (int)floor(winDescent * ppem / unitsPerEm + 0.5);
    }
    // A width scales the glyphs horizontally so that the average character width, as GDI reports it in
    // whole pixels, becomes that width; asking for the width the face already has changes nothing.
    double ppemX = ppem;
    int averageWidth = os2 ? os2->xAvgCharWidth : 0;
    int naturalWidth = (int)floor(averageWidth * ppem / unitsPerEm + 0.5);
    if (width != 0 && naturalWidth > 0)
        ppemX = ppem * (width < 0 ? -width : width) / naturalWidth;
    if (width != 0)
        layout.halfWidth = width < 0 ? -width : width;
    else if (naturalWidth > 0)
        layout.halfWidth = naturalWidth;
    else
        layout.halfWidth = (int)floor(ppemX / 2 + 0.5);
    layout.ppemY64 = (long)floor(ppem * 64 + 0.5);
    layout.ppemX64 = (long)floor(ppemX * 64 + 0.5);
    return layout;
}

// The rendered size of a face for CreateFontA's height and width; -1 when it cannot be made.
static int FontFindSize(int face, int height, int width)
{
    if (face < 0 || face >= fonts.faceCount)
        return -1;
    if (height < -MAX_REQUESTED_SIDE || height > MAX_REQUESTED_SIDE || width < -MAX_REQUESTED_SIDE ||
        width > MAX_REQUESTED_SIDE)
        return -1;
    for (int i = 0; i < fonts.sizeCount; i++) {
        const FontSize &layout = fonts.sizes[i].layout;
        if (layout.face == face && layout.requestedHeight == height && layout.requestedWidth == width)
            return i;
    }
    if (fonts.sizeCount == MAX_SIZES)
        return -1;
    FT_Face ftFace = fonts.faces[face].face;
    FontSize layout = LayOut(ftFace, face, height, width);
    if (layout.ppemY64 <= 0 || layout.ppemX64 <= 0 || layout.ppemY64 > 1024 * 64 || layout.ppemX64 > 1024 * 64)
        return -1;
    FT_Size size;
    FT_Error error = FT_New_Size(ftFace, &size);
    if (error == 0) {
        FT_Activate_Size(size);
        error = FT_Set_Char_Size(ftFace, layout.ppemX64, layout.ppemY64, 72, 72);
        if (error != 0)
            FT_Done_Size(size);
    }
    if (error != 0) {
        if (error == FT_Err_Out_Of_Memory)
            CoreOutOfMemory("FreeType cannot make the font's size");
        return -1;
    }
    fonts.sizes[fonts.sizeCount] = LoadedSize{layout, size};
    return fonts.sizeCount++;
}

// The seam's sizes (text_glyphs.h) on this system; glyph_cache.cpp holds its glyphs.
int TextFindSize(const char *faceNameCp932, int height, int width)
{
    return FontFindSize(FontFindFace(faceNameCp932), height, width);
}

void TextLookUpFallbackFace(void)
{
    FontFindFace(nullptr);
}

const FontSize *TextSizeRecord(int size)
{
    if (size < 0 || size >= fonts.sizeCount)
        return nullptr;
    return &fonts.sizes[size].layout;
}

const char *FontFaceFile(int size)
{
    if (size < 0 || size >= fonts.sizeCount)
        return nullptr;
    return fonts.faces[fonts.sizes[size].layout.face].path;
}

bool FontRenderGlyph(int size, uint32_t codePoint, FontGlyph *glyph)
{
    *glyph = FontGlyph{};
    if (size < 0 || size >= fonts.sizeCount)
        return false;
    LoadedSize *loaded = &fonts.sizes[size];
    FT_Face face = fonts.faces[loaded->layout.face].face;
    FT_UInt index = FT_Get_Char_Index(face, codePoint);
    FT_Activate_Size(loaded->size);
    // Hinted for a one-bit target, as a monochrome GDI renderer draws; embedded bitmaps are taken when
    // the face has a strike at this size.
    FT_Error error = FT_Load_Glyph(face, index, FT_LOAD_TARGET_MONO);
    FT_GlyphSlot slot = face->glyph;
    if (error == 0 && slot->format != FT_GLYPH_FORMAT_BITMAP)
        error = FT_Render_Glyph(slot, FT_RENDER_MODE_MONO);
    if (error != 0) {
        if (error == FT_Err_Out_Of_Memory)
            CoreOutOfMemory("FreeType cannot render a glyph");
        return false;
    }
    const FT_Bitmap &bitmap = slot->bitmap;
    if (bitmap.pixel_mode != FT_PIXEL_MODE_MONO && bitmap.pixel_mode != FT_PIXEL_MODE_GRAY)
        return false;
    glyph->left = slot->bitmap_left;
    glyph->top = slot->bitmap_top;
    glyph->width = (int)bitmap.width < FONT_GLYPH_MAX_SIDE ? (int)bitmap.width : FONT_GLYPH_MAX_SIDE;
    glyph->rows = (int)bitmap.rows < FONT_GLYPH_MAX_SIDE ? (int)bitmap.rows : FONT_GLYPH_MAX_SIDE;
    for (int row = 0; row < glyph->rows; row++) {
        const unsigned char *line = bitmap.buffer + (ptrdiff_t)row * bitmap.pitch;
        uint64_t bits = 0;
        for (int column = 0; column < glyph->width; column++) {
            bool on = bitmap.pixel_mode == FT_PIXEL_MODE_MONO ? (line[column >> 3] >> (7 - (column & 7))) & 1
                                                               : line[column] >= 128;
            if (on)
                bits |= (uint64_t)1 << (63 - column);
        }
        glyph->bits[row] = bits;
    }
    return true;
}
