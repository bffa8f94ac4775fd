// Placeholders that keep the tree linking until the real backend lands.
#include "../backend.h"

// Defines backend calls that do nothing: arguments are discarded, and each call with a result
// returns a value-initialised one, which is false or 0. Opening a window therefore reports
// failure, and no state is kept between calls.
bool BackendOpenWindow(const char *titleUtf8, int left, int top, int clientWidth, int clientHeight)
{
    (void)titleUtf8; (void)left; (void)top; (void)clientWidth; (void)clientHeight;  return {}; 
}

void BackendCloseWindow(void)
{
    
}

void BackendShowWindow(int showCommand)
{
    (void)showCommand; 
}

bool BackendIsMinimised(void)
{
     return {}; 
}

void BackendRaiseWindow(void)
{
    
}

void BackendPresent(const uint32_t *pixels, int width, int height)
{
    (void)pixels; (void)width; (void)height; 
}

void BackendPumpEvents(void)
{
    
}

void BackendWaitEvents(int timeoutMs)
{
    (void)timeoutMs; 
}

int64_t BackendCounter(void)
{
     // Reads 0 on every call, so the time between two readings is 0 too.
     return {}; 
}

int64_t BackendCounterFrequency(void)
{
     // The same 0 that the headless backend answers when its counter is set as missing.
     return {}; 
}

void BackendSleep(uint32_t milliseconds)
{
    (void)milliseconds; 
}

void BackendMessageBox(const char *textUtf8, const char *captionUtf8, bool isError)
{
    (void)textUtf8; (void)captionUtf8; (void)isError; 
}

int BackendSystemMetric(int index)
{
    (void)index;  return {}; 
}

void BackendSetScreenSaverAllowed(bool allowed)
{
    (void)allowed; 
}

void BackendSetTextInput(bool enabled)
{
    (void)enabled; 
}

