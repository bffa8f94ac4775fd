// Outside text shown in messages (the tools', and the game's about its options), made harmless for a terminal.
#ifndef VEKMORA_BASE_QUOTE_H
#define VEKMORA_BASE_QUOTE_H

#include <stddef.h>

#include <string>

// At most this many bytes of outside text appear in a message.
static const size_t QUOTE_MAX = 60;

// Called by the keys-file and option parsers for their messages: text between double quotes, cut to
// QUOTE_MAX bytes (marked by "..."), every byte other than printable ASCII, a quote or a backslash
// written as \xHH.
std::string Quote(const std::string &text);

// Called for file names in messages: the name whole and unquoted, but for the bytes of control characters
// (C0, DEL and C1, U+0080 to U+009F) and of what is not UTF-8, written as \xHH.
std::string Printable(const std::string &text);

#endif
