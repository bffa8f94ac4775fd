// The system metrics the subset answers itself (metrics.cpp): the caption and frame sizes.
#ifndef VEKMORA_PLATFORM_CORE_METRICS_H
#define VEKMORA_PLATFORM_CORE_METRICS_H

// Called by the headless backend's test controls: GetSystemMetrics answers value for SM_CYCAPTION,
// SM_CXDLGFRAME or SM_CYDLGFRAME from now on, as a Win32 system with another theme would; other indices
// are not the core's and are ignored.
void CoreSetFrameMetric(int index, int value);

#endif
