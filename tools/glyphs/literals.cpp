// Finds the string literals of C++ source: enough of the lexer to skip comments and character literals.
#include "tools/glyphs/literals.h"

static bool IsHex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

static int HexValue(char c)
{
    return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
}

// Reads the escape after a backslash at source[at]; returns the index after it.
static size_t ReadEscape(const std::string &source, size_t at, std::string &out)
{
    char c = source[at];
    if (c == 'x') {
        unsigned value = 0;
        at++;
        while (at < source.size() && IsHex(source[at]))
            value = value * 16 + (unsigned)HexValue(source[at++]);
        out += (char)(value & 0xFF);
        return at;
    }
    if (c >= '0' && c <= '7') {
        unsigned value = 0;
        for (int digits = 0; digits < 3 && at < source.size() && source[at] >= '0' && source[at] <= '7'; digits++)
            value = value * 8 + (unsigned)(source[at++] - '0');
        out += (char)(value & 0xFF);
        return at;
    }
    static const char SIMPLE[] = "n\nt\tr\ra\ab\bf\fv\v";
    for (const char *pair = SIMPLE; *pair; pair += 2)
        if (pair[0] == c) {
            out += pair[1];
            return at + 1;
        }
    // \\, \", \', \? and anything else stand for themselves.
    out += c;
    return at + 1;
}

// Skips whitespace and comments from at; returns where the next token starts.
static size_t SkipSpace(const std::string &source, size_t at)
{
    while (at < source.size()) {
        if (source[at] == ' ' || source[at] == '\t' || source[at] == '\n' || source[at] == '\r') {
            at++;
        } else if (source.compare(at, 2, "//") == 0) {
            size_t end = source.find('\n', at);
            at = end == std::string::npos ? source.size() : end;
        } else if (source.compare(at, 2, "/*") == 0) {
            size_t end = source.find("*/", at + 2);
            at = end == std::string::npos ? source.size() : end + 2;
        } else {
            break;
        }
    }
    return at;
}

std::vector<std::string> StringLiterals(const std::string &source)
{
    std::vector<std::string> literals;
    size_t at = 0;
    while (at < source.size()) {
        size_t next = SkipSpace(source, at);
        if (next != at) {
            at = next;
            continue;
        }
        char c = source[at];
        if (c == '\'') {
            // A character literal, so that '"' opens no string.
            at++;
            while (at < source.size() && source[at] != '\'' && source[at] != '\n')
                at += source[at] == '\\' ? 2 : 1;
            at++;
        } else if (c == '"') {
            std::string literal;
            // This literal and those that follow it with only space between.
            while (at < source.size() && source[at] == '"') {
                at++;
                while (at < source.size() && source[at] != '"' && source[at] != '\n') {
                    if (source[at] == '\\' && at + 1 < source.size())
                        at = ReadEscape(source, at + 1, literal);
                    else
                        literal += source[at++];
                }
                at = SkipSpace(source, at + 1);
            }
            literals.push_back(literal);
        } else {
            at++;
        }
    }
    return literals;
}
