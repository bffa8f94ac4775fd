// The standard streams a program was started without.
#ifndef VEKMORA_BASE_STANDARD_STREAMS_H
#define VEKMORA_BASE_STANDARD_STREAMS_H

// Called first by main, the game's and the simulator's: each of standard input, output and error that is
// closed gets a descriptor, so that no file opened later takes its number and receives what is written
// to that stream. Using the stream still fails as it did while it was closed.
void HoldClosedStandardStreams(void);

#endif
