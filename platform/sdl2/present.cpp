// The SDL2 backend's presentation: where GDI draws the client pixels, and how they reach the screen,
// enlarged by a whole factor with nearest-neighbour sampling, or in fullscreen sharply scaled to fill the
// screen's height or width, centred on black. Once enlarged, only the rows that changed since the last
// present are drawn and sent to the screen again.
#include <SDL.h>
#include <stdlib.h>
#include <string.h>

#include "platform/backend.h"
#include "platform/core/failure.h"
#include "base/sharp_scale.h"
#include "platform/sdl2/present.h"
#include "platform/sdl2/scale_option.h"
#include "platform/win32.h"

struct PresentState {
    SDL_Window *window;
    int clientWidth;
    int clientHeight;
    // The window surface the layout below was worked out for.
    SDL_Surface *surface;
    int surfaceWidth;
    int surfaceHeight;
    // Each client pixel becomes a factor x factor block; the frame's top left corner is at (left, top).
    int factor;
    int left;
    int top;
    // A surface that holds a larger picture of the client's shape than any whole factor (fullscreen) shows
    // it sharply scaled to pictureWidth x pictureHeight, unless whole factors were asked for.
    bool sharp;
    int pictureWidth;
    int pictureHeight;
    SharpScale sharpScale;
    // GDI draws on the surface itself (factor 1, the surface in the client pixels' own layout), so a frame
    // takes one copy; otherwise on the staging pixels, which a present enlarges onto the surface.
    bool direct;
    uint32_t *staging;
    // The staging pixels the surface's picture was last made from, and a flag per row that differs from them
    // now: only those rows' part of the picture is drawn and shown again.
    uint32_t *shown;
    uint8_t *changedRows;
    // The bands of the surface a present shows, one per run of changed rows at most.
    SDL_Rect *bands;
    // A new surface is black around the frame, drawn and shown whole once; so is one whose picture the screen
    // lost (another window lay over it).
    bool wholeSurfaceDue;
    // The window's surface could not be had, and the game is ending for it.
    bool surfaceRefused;
};

static PresentState present;

static bool IsClientLayout(const SDL_Surface *surface)
{
    Uint32 format = surface->format->format;
    return (format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888) && !SDL_MUSTLOCK(surface);
}

// The largest picture of the client area's shape on a surface of width x height, sharply scaled where it is
// larger than the whole factor's; the whole factor stays where memory for the tables runs out.
static void FitSharpPicture(int width, int height)
{
    int pictureWidth, pictureHeight;
    SharpScaleFit(present.clientWidth, present.clientHeight, width, height, &pictureWidth, &pictureHeight);
    if (pictureHeight <= present.pictureHeight || pictureWidth <= present.pictureWidth)
        return;
    if (!SharpScaleSetUp(&present.sharpScale, present.clientWidth, present.clientHeight, pictureWidth,
                         pictureHeight))
        return;
    present.sharp = true;
    present.pictureWidth = pictureWidth;
    present.pictureHeight = pictureHeight;
}

// Without its surface (SDL could not get the memory for it: a large scale or fullscreen on a large
// screen) the window shows nothing: the game ends at its next message, as when the display goes away.
static void SurfaceRefused(void)
{
    if (present.surfaceRefused)
        return;
    present.surfaceRefused = true;
    const char *why = SDL_GetError();
    char reason[512];
    if (strstr(why, "Out of memory"))
        SDL_snprintf(reason, sizeof reason, "cannot show the window: out of memory for its pixels");
    else
        SDL_snprintf(reason, sizeof reason, "cannot show the window: SDL: %s", why);
    CorePlatformFailed(reason);
    PostQuitMessage(1);
}

// The window's surface, with the frame's layout on it worked out again whenever the surface is new.
static SDL_Surface *CurrentSurface(void)
{
    if (!present.window)
        return nullptr;
    SDL_Surface *surface = SDL_GetWindowSurface(present.window);
    if (!surface) {
        SurfaceRefused();
        return nullptr;
    }
    if (surface == present.surface && surface->w == present.surfaceWidth && surface->h == present.surfaceHeight)
        return surface;
    present.surface = surface;
    present.surfaceWidth = surface->w;
    present.surfaceHeight = surface->h;
    int across = surface->w / present.clientWidth;
    int down = surface->h / present.clientHeight;
    present.factor = across < down ? across : down;
    if (present.factor < 1)
        present.factor = 1;
    present.pictureWidth = present.clientWidth * present.factor;
    present.pictureHeight = present.clientHeight * present.factor;
    present.sharp = false;
    if (!IntegerScaleOnly() && IsClientLayout(surface))
        FitSharpPicture(surface->w, surface->h);
    present.left = (surface->w - present.pictureWidth) / 2;
    present.top = (surface->h - present.pictureHeight) / 2;
    if (present.left < 0)
        present.left = 0;
    if (present.top < 0)
        present.top = 0;
    present.direct = !present.sharp && present.factor == 1 && IsClientLayout(surface) &&
                     surface->w >= present.clientWidth &&
                     surface->h >= present.clientHeight;
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    present.wholeSurfaceDue = true;
    return surface;
}

bool PresentWindowOpened(SDL_Window *window, int clientWidth, int clientHeight)
{
    PresentWindowClosed();
    size_t pixels = (size_t)clientWidth * (size_t)clientHeight;
    present.staging = (uint32_t *)calloc(pixels, sizeof(uint32_t));
    present.shown = (uint32_t *)calloc(pixels, sizeof(uint32_t));
    present.changedRows = (uint8_t *)calloc((size_t)clientHeight, 1);
    present.bands = (SDL_Rect *)calloc((size_t)clientHeight / 2 + 1, sizeof(SDL_Rect));
    if (!present.staging || !present.shown || !present.changedRows || !present.bands) {
        PresentWindowClosed();
        return false;
    }
    present.window = window;
    present.clientWidth = clientWidth;
    present.clientHeight = clientHeight;
    return true;
}

void PresentWindowClosed(void)
{
    free(present.staging);
    free(present.shown);
    free(present.changedRows);
    free(present.bands);
    SharpScaleRelease(&present.sharpScale);
    present = PresentState{};
}

void PresentSurfaceChanged(void)
{
    present.surface = nullptr;
}

void PresentSurfaceExposed(void)
{
    present.wholeSurfaceDue = true;
}

uint32_t *BackendClientPixels(int *stride)
{
    SDL_Surface *surface = CurrentSurface();
    if (surface && present.direct) {
        *stride = surface->pitch / (int)sizeof(uint32_t);
        return (uint32_t *)surface->pixels + (ptrdiff_t)present.top * *stride + present.left;
    }
    if (!present.staging)
        return nullptr;
    *stride = present.clientWidth;
    return present.staging;
}

// One row of pixels, each repeated factor times.
static void WidenRow(uint32_t *out, const uint32_t *in, int width, int factor)
{
    // Twice, the commonest factor: one 64-bit store a pixel.
    if (factor == 2) {
        for (int x = 0; x < width; x++) {
            uint64_t pair = in[x] * 0x0000000100000001ull;
            memcpy(out + 2 * x, &pair, sizeof pair);
        }
        return;
    }
    for (int x = 0; x < width; x++) {
        uint32_t *block = out + (ptrdiff_t)x * factor;
        for (int copy = 0; copy < factor; copy++)
            block[copy] = in[x];
    }
}

// Nearest-neighbour enlargement of the staging pixels: each row is widened once, then repeated.
static void EnlargeStaging(SDL_Surface *surface)
{
    int factor = present.factor;
    int width = present.clientWidth;
    ptrdiff_t pitch = surface->pitch / (ptrdiff_t)sizeof(uint32_t);
    uint32_t *frame = (uint32_t *)surface->pixels + present.top * pitch + present.left;
    for (int y = 0; y < present.clientHeight; y++) {
        if (!present.changedRows[y])
            continue;
        const uint32_t *in = present.staging + (ptrdiff_t)y * width;
        uint32_t *out = frame + (ptrdiff_t)y * factor * pitch;
        WidenRow(out, in, width, factor);
        for (int copy = 1; copy < factor; copy++)
            memcpy(out + copy * pitch, out, (size_t)width * factor * sizeof(uint32_t));
    }
}

// Any other surface layout: SDL converts; its scaled blit samples the nearest pixel.
static void ConvertStaging(SDL_Surface *surface)
{
    SDL_Surface *staging = SDL_CreateRGBSurfaceWithFormatFrom(present.staging, present.clientWidth,
                                                              present.clientHeight, 32,
                                                              present.clientWidth * (int)sizeof(uint32_t),
                                                              SDL_PIXELFORMAT_RGB888);
    if (!staging)
        return;
    SDL_SetSurfaceBlendMode(staging, SDL_BLENDMODE_NONE);
    SDL_Rect place = {present.left, present.top, present.clientWidth * present.factor,
                      present.clientHeight * present.factor};
    SDL_BlitScaled(staging, nullptr, surface, &place);
    SDL_FreeSurface(staging);
}

// Flags the staging rows that differ from those the surface's picture shows (every row on a new surface) and
// takes them as shown.
static void NoteChangedRows(void)
{
    size_t rowBytes = (size_t)present.clientWidth * sizeof(uint32_t);
    for (int y = 0; y < present.clientHeight; y++) {
        const uint32_t *now = present.staging + (ptrdiff_t)y * present.clientWidth;
        uint32_t *was = present.shown + (ptrdiff_t)y * present.clientWidth;
        bool changed = present.wholeSurfaceDue || memcmp(now, was, rowBytes) != 0;
        if (changed)
            memcpy(was, now, rowBytes);
        present.changedRows[y] = changed;
    }
}

// Whether a line of the picture shows a changed row.
static bool PictureLineChanged(int line)
{
    if (present.sharp)
        return SharpScaleLineChanged(&present.sharpScale, present.changedRows, line);
    return present.changedRows[line / present.factor];
}

// The runs of picture lines drawn again, as bands of the surface, into present.bands; returns how many.
static int ChangedBands(void)
{
    int count = 0;
    for (int line = 0; line < present.pictureHeight; line++) {
        if (!PictureLineChanged(line))
            continue;
        int end = line + 1;
        while (end < present.pictureHeight && PictureLineChanged(end))
            end++;
        present.bands[count++] = SDL_Rect{present.left, present.top + line, present.pictureWidth, end - line};
        // Line end is unchanged, or past the picture.
        line = end;
    }
    return count;
}

void BackendPresent(void)
{
    SDL_Surface *surface = CurrentSurface();
    if (!surface)
        return;
    bool byRows = false;
    if (present.sharp) {
        NoteChangedRows();
        ptrdiff_t pitch = surface->pitch / (ptrdiff_t)sizeof(uint32_t);
        SharpScaleFrame(&present.sharpScale, present.staging, present.clientWidth, present.changedRows,
                        (uint32_t *)surface->pixels + present.top * pitch + present.left, pitch);
        byRows = true;
    } else if (!present.direct) {
        if (IsClientLayout(surface) && surface->w >= present.left + present.pictureWidth &&
            surface->h >= present.top + present.pictureHeight) {
            NoteChangedRows();
            EnlargeStaging(surface);
            byRows = true;
        } else {
            ConvertStaging(surface);
        }
    }
    if (present.wholeSurfaceDue) {
        SDL_UpdateWindowSurface(present.window);
        present.wholeSurfaceDue = false;
        return;
    }
    if (byRows) {
        int bands = ChangedBands();
        if (bands > 0)
            SDL_UpdateWindowSurfaceRects(present.window, present.bands, bands);
        return;
    }
    SDL_Rect frame = {present.left, present.top, present.pictureWidth, present.pictureHeight};
    SDL_UpdateWindowSurfaceRects(present.window, &frame, 1);
}
