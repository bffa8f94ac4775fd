// The window's scale: the desktop's (GDK_SCALE, the X resource Xft.dpi or the display's dpi), and whether
// one asked for fits.
#include <SDL.h>
#include <stdlib.h>

#include "base/program_options.h"
#include "platform/backend.h"
#include "platform/core/notice.h"
#include "platform/sdl2/scale.h"
#include "platform/sdl2/x11.h"

// The dpi at which a desktop draws at 100 %.
enum { BASE_DPI = 96 };

// GDK_SCALE as a whole factor, or 0 when unset or not one.
static int GdkScale(void)
{
    const char *text = getenv("GDK_SCALE");
    if (!text || text[0] < '1' || text[0] > '9' || text[1] != '\0')
        return 0;
    return text[0] - '0';
}

// The largest factor up to factor at which the window, with its frame, fits the usable desktop (1 at
// least; factor itself when the desktop's size is unknown). usable, when given, receives that size.
static int FittingFactor(SDL_Window *window, int clientWidth, int clientHeight, int factor, SDL_Rect *usable)
{
    SDL_Rect bounds;
    if (SDL_GetDisplayUsableBounds(SDL_GetWindowDisplayIndex(window), &bounds) != 0)
        return factor;
    if (usable)
        *usable = bounds;
    int64_t frameWidth = 2 * BACKEND_DIALOG_FRAME;
    int64_t frameHeight = 2 * BACKEND_DIALOG_FRAME + BACKEND_CAPTION_HEIGHT;
    while (factor > 1 && ((int64_t)clientWidth * factor + frameWidth > bounds.w ||
                          (int64_t)clientHeight * factor + frameHeight > bounds.h))
        factor--;
    return factor;
}

int DesktopScale(SDL_Window *window, int clientWidth, int clientHeight)
{
    int factor = GdkScale();
    if (!factor) {
        float dpi = X11ResourceDpi(window);
        float horizontal = 0;
        if (dpi <= 0 && SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(window), nullptr, &horizontal, nullptr) == 0)
            dpi = horizontal;
        if (dpi <= 0)
            dpi = X11ScreenDpi(window);
        // Rounded down: 96 dpi and up to 191 draw at 1, 192 at 2. A dpi worked out from whole millimetres
        // is a little off (191.8 for 192), so the dpi is first taken to the nearest whole number.
        if (!(dpi > 0 && dpi < 100000))
            dpi = 0;
        int wholeDpi = (int)(dpi + 0.5f);
        factor = wholeDpi >= BASE_DPI ? wholeDpi / BASE_DPI : 1;
    }
    if (factor > OPTION_SCALE_MAX)
        factor = OPTION_SCALE_MAX;
    return FittingFactor(window, clientWidth, clientHeight, factor, nullptr);
}

void WarnWhenScaleDoesNotFit(SDL_Window *window, int clientWidth, int clientHeight, int factor)
{
    // Only the game's own pixels count here: a frame edge past the screen hides nothing of the game.
    SDL_Rect usable = {0, 0, 0, 0};
    int fitting = FittingFactor(window, clientWidth, clientHeight, factor, &usable);
    if (usable.w > 0 && ((int64_t)clientWidth * factor > usable.w || (int64_t)clientHeight * factor > usable.h))
        CoreNotice("at scale %d the game's %dx%d pixels do not fit the desktop's usable %dx%d: part of the game "
                   "lies off the screen; scale %d fits",
                   factor, clientWidth * factor, clientHeight * factor, usable.w, usable.h, fitting);
}
