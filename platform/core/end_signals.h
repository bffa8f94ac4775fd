// Requests to end from outside (SIGTERM, SIGHUP, SIGINT): the run ends as closing its window does.
#ifndef VEKMORA_PLATFORM_CORE_END_SIGNALS_H
#define VEKMORA_PLATFORM_CORE_END_SIGNALS_H

// Called by main before WinMain: once the program's window runs, SIGTERM, SIGHUP and SIGINT close it as its
// close button does (the recorder writes its end line, the exit status is the window's); before it, or at a
// second such signal, they end the process as they would have. A signal ignored by whoever started the game
// stays ignored.
void CoreCatchEndingSignals(void);

// Called by the message queue each time it has read the system's events: closes the window once an ending
// signal has come. The signal handler posts nothing else: it only marks the request and wakes the wait.
void CoreServeEndingSignals(void);

// Called by CoreShowMessageBox around a box, whose wait the queue cannot serve: meanwhile an ending signal
// ends the process as it would have.
void CoreEndingSignalsEndAtOnce(bool atOnce);

// Called by main last: a run that SIGINT ended ends by SIGINT, so that a shell sees the interrupt.
void CoreEndAsSignalled(void);

#endif
