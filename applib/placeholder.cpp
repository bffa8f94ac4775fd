// Placeholders that keep the tree linking until the real routines land.
#include "applib/applib.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previousInstance, LPSTR commandLine, int showCommand)
{
    (void)instance; (void)previousInstance; (void)commandLine; (void)showCommand;
    return 0;
}

void DrawSprite(const char *text, int32_t x, int32_t y)
{
    (void)text; (void)x; (void)y;
}

void DrawNumber(int32_t value, int32_t x, int32_t y)
{
    (void)value; (void)x; (void)y;
}
