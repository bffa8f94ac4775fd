// The SDL2 backend's presentation: where GDI draws the client pixels, and how they reach the screen,
// enlarged by a whole factor with nearest-neighbour sampling, or in fullscreen sharply scaled to fill the
// screen's height or width, centred on black. Once enlarged, only the rows that changed since the last
// present are drawn and sent to the screen again.
#include <SDL.h>
#include <stdlib.h>
#include <string.h>

#include "base/program_options.h"
#include "base/screen_picture.h"
#include "platform/backend.h"
#include "platform/core/failure.h"
#include "platform/sdl2/present.h"
#include "platform/win32.h"

struct PresentState {
    SDL_Window *window;
    int clientWidth;
    int clientHeight;
    // The window surface the picture below was laid out for.
    SDL_Surface *surface;
    int surfaceWidth;
    int surfaceHeight;
    // The client pixels' picture on the surface: its factor or sharp scale, its place, the rows it shows.
    ScreenPicture picture;
    // The picture is drawn on the surface by our code (the surface in the client pixels' layout, and large
    // enough); otherwise SDL converts and scales.
    bool drawn;
    // GDI draws on the surface itself (factor 1, the surface in the client pixels' own layout), so a frame
    // takes one copy; otherwise on the staging pixels, which a present enlarges onto the surface.
    bool direct;
    uint32_t *staging;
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
    // Sharp scaling writes the client pixels' layout.
    bool fits =
        PictureLayOut(&present.picture, surface->w, surface->h, programOptions.integerScale || !IsClientLayout(surface));
    present.drawn = fits && IsClientLayout(surface);
    present.direct = present.drawn && present.picture.factor == 1 && !present.picture.sharp;
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    present.wholeSurfaceDue = true;
    return surface;
}

bool PresentWindowOpened(SDL_Window *window, int clientWidth, int clientHeight)
{
    PresentWindowClosed();
    present.staging = (uint32_t *)calloc((size_t)clientWidth * (size_t)clientHeight, sizeof(uint32_t));
    present.bands = (SDL_Rect *)calloc((size_t)clientHeight / 2 + 1, sizeof(SDL_Rect));
    if (!present.staging || !present.bands || !PictureSetUp(&present.picture, clientWidth, clientHeight)) {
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
    free(present.bands);
    PictureRelease(&present.picture);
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
        return (uint32_t *)surface->pixels + (ptrdiff_t)present.picture.top * *stride + present.picture.left;
    }
    if (!present.staging)
        return nullptr;
    *stride = present.clientWidth;
    return present.staging;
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
    SDL_Rect place = {present.picture.left, present.picture.top, present.picture.width, present.picture.height};
    SDL_BlitScaled(staging, nullptr, surface, &place);
    SDL_FreeSurface(staging);
}

void BackendPresent(void)
{
    SDL_Surface *surface = CurrentSurface();
    if (!surface)
        return;
    const ScreenPicture &picture = present.picture;
    int bands = -1;
    if (present.drawn && !present.direct) {
        ptrdiff_t pitch = surface->pitch / (ptrdiff_t)sizeof(uint32_t);
        bands = PictureDraw(&present.picture, present.staging, present.clientWidth, present.wholeSurfaceDue,
                            (uint32_t *)surface->pixels, pitch);
    } else if (!present.drawn) {
        ConvertStaging(surface);
    }
    if (present.wholeSurfaceDue) {
        SDL_UpdateWindowSurface(present.window);
        present.wholeSurfaceDue = false;
        return;
    }
    if (bands >= 0) {
        for (int i = 0; i < bands; i++)
            present.bands[i] = SDL_Rect{picture.left, picture.bands[i].top, picture.width, picture.bands[i].height};
        if (bands > 0)
            SDL_UpdateWindowSurfaceRects(present.window, present.bands, bands);
        return;
    }
    SDL_Rect frame = {picture.left, picture.top, picture.width, picture.height};
    SDL_UpdateWindowSurfaceRects(present.window, &frame, 1);
}
