// Placeholders that keep the tree linking until the real routines land; each is removed as its routine arrives.
#include "../win32.h"
#include "core.h"
#include "events.h"

// Answers the window, message, timing and event calls without doing anything: arguments are
// discarded, and functions with a result return zero, FALSE or null. No window, queue or clock
// stands behind them, so a message posted here is not found by a later peek. Structures passed by
// pointer are left as the caller had them, so their contents mean nothing after a call.
ATOM WINAPI RegisterClassA(const WNDCLASSA *windowClass)
{
    (void)windowClass;  return {}; 
}

HICON WINAPI LoadIconA(HINSTANCE instance, LPCSTR name)
{
    (void)instance; (void)name;  return {}; 
}

HCURSOR WINAPI LoadCursorA(HINSTANCE instance, LPCSTR name)
{
    (void)instance; (void)name;  return {}; 
}

int WINAPI GetSystemMetrics(int index)
{
    (void)index;  return {}; 
}

// The null handle reads as a failed creation, and no WM_CREATE or other message reaches a window
// procedure.
HWND WINAPI CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param)
{
    (void)exStyle; (void)className; (void)windowName; (void)style; (void)x; (void)y; (void)width; (void)height; (void)parent; (void)menu; (void)instance; (void)param;  return {}; 
}

BOOL WINAPI DestroyWindow(HWND window)
{
    (void)window;  return {}; 
}

BOOL WINAPI WINNLSEnableIME(HWND window, BOOL enable)
{
    (void)window; (void)enable;  return {}; 
}

HWND WINAPI SetFocus(HWND window)
{
    (void)window;  return {}; 
}

BOOL WINAPI ShowWindow(HWND window, int showCommand)
{
    (void)window; (void)showCommand;  return {}; 
}

BOOL WINAPI UpdateWindow(HWND window)
{
    (void)window;  return {}; 
}

HWND WINAPI FindWindowA(LPCSTR className, LPCSTR windowName)
{
    (void)className; (void)windowName;  return {}; 
}

BOOL WINAPI IsIconic(HWND window)
{
    (void)window;  return {}; 
}

BOOL WINAPI SetForegroundWindow(HWND window)
{
    (void)window;  return {}; 
}

// rect is not written, so with FALSE returned its old contents must not be taken for a size.
BOOL WINAPI GetClientRect(HWND window, RECT *rect)
{
    (void)window; (void)rect;  return {}; 
}

// FALSE means no message, so a loop that peeks until the queue is empty ends on its first call,
// with message untouched.
BOOL WINAPI PeekMessageA(MSG *message, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags)
{
    (void)message; (void)window; (void)filterMin; (void)filterMax; (void)removeFlags;  return {}; 
}

BOOL WINAPI TranslateMessage(const MSG *message)
{
    (void)message;  return {}; 
}

LRESULT WINAPI DispatchMessageA(const MSG *message)
{
    (void)message;  return {}; 
}

// Returns at once rather than blocking, so a loop built around it spins.
BOOL WINAPI WaitMessage(void)
{
     return {}; 
}

void WINAPI PostQuitMessage(int exitCode)
{
    (void)exitCode; 
}

BOOL WINAPI PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    (void)window; (void)message; (void)wParam; (void)lParam;  return {}; 
}

// No window procedure is called; the 0 is not an answer from one.
LRESULT WINAPI SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    (void)window; (void)message; (void)wParam; (void)lParam;  return {}; 
}

LRESULT WINAPI DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    (void)window; (void)message; (void)wParam; (void)lParam;  return {}; 
}

int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type)
{
    (void)owner; (void)text; (void)caption; (void)type;  return {}; 
}

BOOL WINAPI InvalidateRect(HWND window, const RECT *rect, BOOL erase)
{
    (void)window; (void)rect; (void)erase;  return {}; 
}

// Neither the null device context nor paint, which is left unfilled, can be drawn with.
HDC WINAPI BeginPaint(HWND window, PAINTSTRUCT *paint)
{
    (void)window; (void)paint;  return {}; 
}

BOOL WINAPI EndPaint(HWND window, const PAINTSTRUCT *paint)
{
    (void)window; (void)paint;  return {}; 
}

// frequency keeps its old value; a caller that divides by it must check the result first.
BOOL WINAPI QueryPerformanceFrequency(LARGE_INTEGER *frequency)
{
    (void)frequency;  return {}; 
}

BOOL WINAPI QueryPerformanceCounter(LARGE_INTEGER *counter)
{
    (void)counter;  return {}; 
}

// Returns without waiting, so it gives a frame loop no pacing.
void WINAPI Sleep(DWORD milliseconds)
{
    (void)milliseconds; 
}

// Null says there are no pixels; width and height are not written.
uint32_t *CoreWindowPixels(HWND window, int *width, int *height)
{
    (void)window; (void)width; (void)height; return nullptr;
}

void CoreWindowPixelsChanged(HWND window)
{
    (void)window;
}

// The key change is dropped: no message is queued and no key state changes.
void CoreKeyEvent(int virtualKey, bool down)
{
    (void)virtualKey; (void)down;
}

void CoreActivateEvent(bool active)
{
    (void)active;
}

void CoreCloseEvent(void)
{
}

void CoreExposeEvent(void)
{
}
