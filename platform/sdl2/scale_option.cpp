// The SDL2 backend's part of the command line and environment: --scale N, --integer-scale and their
// variables.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "base/quote.h"
#include "base/whole_number.h"
#include "platform/backend.h"
#include "platform/sdl2/scale_option.h"

// The factor the command line asked for, then the one the window opens at; 0 for none.
static int argumentScale;
static int requestedScale;
// Set by --integer-scale, then by it or its variable.
static bool argumentIntegerScale;
static bool integerScale;

// A whole number from SCALE_MIN to SCALE_MAX in decimal digits, leading zeros allowed; else 0.
static int ParseScale(const char *text)
{
    uint64_t value = 0;
    if (!text || !ParseWholeNumber(text, SCALE_MAX, value) || value < SCALE_MIN)
        return 0;
    return (int)value;
}

static void SayBadScale(const char *source, const char *value, char *message, size_t messageSize)
{
    snprintf(message, messageSize, "%s wants a whole number from %d to %d, not %s", source, SCALE_MIN,
             SCALE_MAX, Quote(value).c_str());
}

void BackendOptionsBegin(void)
{
    argumentScale = 0;
    requestedScale = 0;
    argumentIntegerScale = false;
    integerScale = false;
}

BackendOption BackendReadOption(int argc, const char *const *argv, int *index, char *message, size_t messageSize)
{
    const char *argument = argv[*index];
    const char *value = nullptr;
    if (strcmp(argument, "--integer-scale") == 0) {
        argumentIntegerScale = true;
        return BACKEND_OPTION_TAKEN;
    }
    if (strcmp(argument, "--scale") == 0) {
        if (*index + 1 >= argc) {
            snprintf(message, messageSize, "--scale needs a whole number from %d to %d", SCALE_MIN, SCALE_MAX);
            return BACKEND_OPTION_BAD;
        }
        value = argv[++*index];
    } else if (strncmp(argument, "--scale=", 8) == 0) {
        value = argument + 8;
    } else {
        return BACKEND_OPTION_NOT_MINE;
    }
    argumentScale = ParseScale(value);
    if (!argumentScale) {
        SayBadScale("--scale", value, message, messageSize);
        return BACKEND_OPTION_BAD;
    }
    return BACKEND_OPTION_TAKEN;
}

bool BackendReadEnvironment(char *message, size_t messageSize)
{
    // The variable counts only where the command line says nothing.
    int scale = argumentScale;
    const char *variable = getenv("VEKMORA_SCALE");
    if (!scale && variable && variable[0] != '\0') {
        scale = ParseScale(variable);
        if (!scale) {
            SayBadScale("VEKMORA_SCALE", variable, message, messageSize);
            return false;
        }
    }
    // 1 or 0 and nothing else, so a "yes" meant as on is not taken silently as off.
    bool integerOnly = argumentIntegerScale;
    const char *integerVariable = getenv("VEKMORA_INTEGER_SCALE");
    if (!integerOnly && integerVariable && integerVariable[0] != '\0') {
        if (strcmp(integerVariable, "1") != 0 && strcmp(integerVariable, "0") != 0) {
            snprintf(message, messageSize, "VEKMORA_INTEGER_SCALE wants 0 or 1, not %s", Quote(integerVariable).c_str());
            return false;
        }
        integerOnly = integerVariable[0] == '1';
    }
    requestedScale = scale;
    integerScale = integerOnly;
    return true;
}

int RequestedScale(void)
{
    return requestedScale;
}

bool IntegerScaleOnly(void)
{
    return integerScale;
}
