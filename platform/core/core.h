// The single-instance switch of instance.cpp, until the rendezvous has a header of its own.
#ifndef VEKMORA_PLATFORM_CORE_CORE_H
#define VEKMORA_PLATFORM_CORE_CORE_H

// Called by main before WinMain, and by tests of the single-instance rendezvous: lets FindWindowA and
// CreateWindowExA meet windows of other processes. Off otherwise, so test programs never find each other.
void CoreEnableInstanceRendezvous(void);

#endif
