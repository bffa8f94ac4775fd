// GetSystemMetrics: the caption and frame sizes, the same whatever the backend, and the backend's screen.
#include "platform/backend.h"
#include "platform/core/metrics.h"
#include "platform/win32.h"

struct FrameMetrics {
    int captionHeight;
    int dialogFrameWidth;
    int dialogFrameHeight;
};

// A Win32 system's classic sizes until a test makes them another system's.
static FrameMetrics frame = {BACKEND_CAPTION_HEIGHT, BACKEND_DIALOG_FRAME, BACKEND_DIALOG_FRAME};

// The metric of index this file keeps, or null for one it does not.
static int *FrameMetric(int index)
{
    switch (index) {
    case SM_CYCAPTION: return &frame.captionHeight;
    case SM_CXDLGFRAME: return &frame.dialogFrameWidth;
    case SM_CYDLGFRAME: return &frame.dialogFrameHeight;
    default: return nullptr;
    }
}

int WINAPI GetSystemMetrics(int index)
{
    if (index == SM_CXSCREEN || index == SM_CYSCREEN) {
        int width = 0;
        int height = 0;
        BackendScreenSize(&width, &height);
        return index == SM_CXSCREEN ? width : height;
    }
    int *metric = FrameMetric(index);
    return metric ? *metric : 0;
}

void CoreSetFrameMetric(int index, int value)
{
    int *metric = FrameMetric(index);
    if (metric)
        *metric = value;
}
