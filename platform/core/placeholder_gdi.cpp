// Placeholders that keep the tree linking until the real routines land; each is removed as its routine arrives.
#include "../win32.h"
#include "core.h"
#include "events.h"

// Answers the drawing calls without drawing: each function discards its arguments and returns the
// zero of its type, which is a null handle, FALSE or 0. No state is kept between calls, so their
// order does not matter. A caller that checks results the Win32 way sees most of these calls as
// failed.
HDC WINAPI GetDC(HWND window)
{
    (void)window;  return {}; 
}

int WINAPI ReleaseDC(HWND window, HDC dc)
{
    (void)window; (void)dc;  return {}; 
}

HDC WINAPI CreateCompatibleDC(HDC dc)
{
    (void)dc;  return {}; 
}

BOOL WINAPI DeleteDC(HDC dc)
{
    (void)dc;  return {}; 
}

// Returns a null bitmap and leaves *bits unwritten, so the caller must test the result before
// using the pixel pointer.
HBITMAP WINAPI CreateDIBSection(HDC dc, const BITMAPINFO *info, UINT usage, void **bits, HANDLE section, DWORD offset)
{
    (void)dc; (void)info; (void)usage; (void)bits; (void)section; (void)offset;  return {}; 
}

HGDIOBJ WINAPI SelectObject(HDC dc, HGDIOBJ object)
{
    (void)dc; (void)object;  return {}; 
}

BOOL WINAPI DeleteObject(HGDIOBJ object)
{
    (void)object;  return {}; 
}

HGDIOBJ WINAPI GetStockObject(int index)
{
    (void)index;  return {}; 
}

BOOL WINAPI BitBlt(HDC destination, int x, int y, int width, int height, HDC source, int sourceX, int sourceY, DWORD rop)
{
    (void)destination; (void)x; (void)y; (void)width; (void)height; (void)source; (void)sourceX; (void)sourceY; (void)rop;  return {}; 
}

BOOL WINAPI GdiFlush(void)
{
     return {}; 
}

// The null font means the face name and sizes have no effect here.
HFONT WINAPI CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic, DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outputPrecision, DWORD clipPrecision, DWORD quality, DWORD pitchAndFamily, LPCSTR faceName)
{
    (void)height; (void)width; (void)escapement; (void)orientation; (void)weight; (void)italic; (void)underline; (void)strikeOut; (void)charSet; (void)outputPrecision; (void)clipPrecision; (void)quality; (void)pitchAndFamily; (void)faceName;  return {}; 
}

int WINAPI SetBkMode(HDC dc, int mode)
{
    (void)dc; (void)mode;  return {}; 
}

COLORREF WINAPI SetTextColor(HDC dc, COLORREF colour)
{
    (void)dc; (void)colour;  return {}; 
}

BOOL WINAPI TextOutA(HDC dc, int x, int y, LPCSTR text, int count)
{
    (void)dc; (void)x; (void)y; (void)text; (void)count;  return {}; 
}

// Answers 0 for every text, so a count taken from it for TextOutA is 0 too.
int WINAPI lstrlenA(LPCSTR text)
{
    (void)text;  return {}; 
}

