// Outside text shown in messages (the replay reader's, the subset's, the tools'), made harmless for a terminal.
#ifndef VEKMORA_BASE_QUOTE_H
#define VEKMORA_BASE_QUOTE_H

#include <stddef.h>

#include <string>

// At most this many bytes of outside text appear quoted in a message.
static const size_t QUOTE_MAX = 60;
// Room for any quoted text: the quotes, QUOTE_MAX bytes escaped, "..." and the terminating zero.
static const size_t QUOTED_SIZE = 2 + 4 * QUOTE_MAX + 3 + 1;

// Called by the replay and keys-file reader and the option parsers for their messages: length bytes of
// text between double quotes into out (outSize bytes, QUOTED_SIZE holds any), cut to QUOTE_MAX bytes
// (marked by "..." after the quote), every byte other than printable ASCII, a quote or a backslash written
// as \xHH. Always terminated; returns the length written.
size_t QuoteText(const char *text, size_t length, char *out, size_t outSize);

// Called for names in messages (file names, a folder or display from the environment): length bytes of
// text whole and unquoted into out, but for the bytes of control characters (C0, DEL and C1, U+0080 to
// U+009F) and of what is not UTF-8, written as \xHH. What does not fit whole in outSize bytes (4 * length
// + 1 holds any) is left out; always terminated; returns the length written.
size_t PrintableText(const char *text, size_t length, char *out, size_t outSize);

// The same for the tools' strings.
std::string Quote(const std::string &text);
std::string Printable(const std::string &text);

#endif
