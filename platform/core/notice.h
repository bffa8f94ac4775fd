// The subset's words to the user on standard error.
#ifndef VEKMORA_PLATFORM_CORE_NOTICE_H
#define VEKMORA_PLATFORM_CORE_NOTICE_H

// Called by main and the subset for a message to the user: one line on standard error, after the program's
// name and ": " ("vekmora: ", and "vekmora-sim: " in the simulator, which shares the subset), as every
// other message of the program. format is printf's; the line's newline is added.
void CoreNotice(const char *format, ...) __attribute__((format(printf, 1, 2)));

#endif
