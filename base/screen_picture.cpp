// The frame's picture on a screen: laid out at a whole factor or sharply scaled, and drawn again only where the
// frame's rows changed. A frame of play changes few of its rows (the ship, the shots, the enemies and the
// counters on white), so a present compares each row with the one shown and draws only those that differ.
#include <stdlib.h>
#include <string.h>

#include "base/screen_picture.h"

bool PictureSetUp(ScreenPicture *picture, int frameWidth, int frameHeight)
{
    PictureRelease(picture);
    size_t pixels = (size_t)frameWidth * (size_t)frameHeight;
    picture->shown = (uint32_t *)calloc(pixels, sizeof(uint32_t));
    picture->changedRows = (uint8_t *)calloc((size_t)frameHeight, 1);
    picture->bands = (PictureBand *)calloc((size_t)frameHeight / 2 + 1, sizeof(PictureBand));
    if (!picture->shown || !picture->changedRows || !picture->bands) {
        PictureRelease(picture);
        return false;
    }
    picture->frameWidth = frameWidth;
    picture->frameHeight = frameHeight;
    return true;
}

void PictureRelease(ScreenPicture *picture)
{
    free(picture->shown);
    free(picture->changedRows);
    free(picture->bands);
    SharpScaleRelease(&picture->sharpScale);
    *picture = ScreenPicture{};
}

bool PictureLayOut(ScreenPicture *picture, int screenWidth, int screenHeight, bool wholeFactorsOnly)
{
    SharpScaleRelease(&picture->sharpScale);
    picture->sharp = false;
    if (picture->frameWidth < 1 || picture->frameHeight < 1)
        return false;
    int across = screenWidth / picture->frameWidth;
    int down = screenHeight / picture->frameHeight;
    picture->factor = across < down ? across : down;
    if (picture->factor < 1)
        picture->factor = 1;
    picture->width = picture->frameWidth * picture->factor;
    picture->height = picture->frameHeight * picture->factor;
    // The whole factor stays where memory for the tables runs out.
    int sharpWidth, sharpHeight;
    SharpScaleFit(picture->frameWidth, picture->frameHeight, screenWidth, screenHeight, &sharpWidth, &sharpHeight);
    if (!wholeFactorsOnly && sharpWidth > picture->width && sharpHeight > picture->height &&
        SharpScaleSetUp(&picture->sharpScale, picture->frameWidth, picture->frameHeight, sharpWidth, sharpHeight)) {
        picture->sharp = true;
        picture->width = sharpWidth;
        picture->height = sharpHeight;
    }
    picture->left = (screenWidth - picture->width) / 2;
    picture->top = (screenHeight - picture->height) / 2;
    if (picture->left < 0)
        picture->left = 0;
    if (picture->top < 0)
        picture->top = 0;
    return across >= 1 && down >= 1;
}

// Flags the frame's rows that differ from those shown (every row with whole) and takes them as shown.
static void NoteChangedRows(ScreenPicture *picture, const uint32_t *frame, ptrdiff_t frameStride, bool whole)
{
    size_t rowBytes = (size_t)picture->frameWidth * sizeof(uint32_t);
    for (int y = 0; y < picture->frameHeight; y++) {
        const uint32_t *now = frame + (ptrdiff_t)y * frameStride;
        uint32_t *was = picture->shown + (ptrdiff_t)y * picture->frameWidth;
        bool changed = whole || memcmp(now, was, rowBytes) != 0;
        if (changed)
            memcpy(was, now, rowBytes);
        picture->changedRows[y] = changed;
    }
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

// Nearest-neighbour enlargement of the changed rows: each is widened once, then repeated.
static void EnlargeChangedRows(const ScreenPicture *picture, const uint32_t *frame, ptrdiff_t frameStride,
                               uint32_t *out, ptrdiff_t outStride)
{
    int factor = picture->factor;
    int width = picture->frameWidth;
    for (int y = 0; y < picture->frameHeight; y++) {
        if (!picture->changedRows[y])
            continue;
        const uint32_t *in = frame + (ptrdiff_t)y * frameStride;
        uint32_t *line = out + (ptrdiff_t)y * factor * outStride;
        if (factor == 1)
            memcpy(line, in, (size_t)width * sizeof(uint32_t));
        else
            WidenRow(line, in, width, factor);
        for (int copy = 1; copy < factor; copy++)
            memcpy(line + copy * outStride, line, (size_t)width * factor * sizeof(uint32_t));
    }
}

// Whether a line of the picture shows a changed row.
static bool PictureLineChanged(const ScreenPicture *picture, int line)
{
    if (picture->sharp)
        return SharpScaleLineChanged(&picture->sharpScale, picture->changedRows, line);
    return picture->changedRows[line / picture->factor];
}

// The runs of picture lines drawn again, as bands of the screen, into picture->bands; returns how many.
static int ChangedBands(ScreenPicture *picture)
{
    int count = 0;
    for (int line = 0; line < picture->height; line++) {
        if (!PictureLineChanged(picture, line))
            continue;
        int end = line + 1;
        while (end < picture->height && PictureLineChanged(picture, end))
            end++;
        picture->bands[count++] = PictureBand{picture->top + line, end - line};
        // Line end is unchanged, or past the picture.
        line = end;
    }
    return count;
}

int PictureDraw(ScreenPicture *picture, const uint32_t *frame, ptrdiff_t frameStride, bool whole, uint32_t *screen,
                ptrdiff_t screenStride)
{
    NoteChangedRows(picture, frame, frameStride, whole);
    uint32_t *origin = screen + (ptrdiff_t)picture->top * screenStride + picture->left;
    if (picture->sharp)
        SharpScaleFrame(&picture->sharpScale, frame, frameStride, picture->changedRows, origin, screenStride);
    else
        EnlargeChangedRows(picture, frame, frameStride, origin, screenStride);
    return ChangedBands(picture);
}
