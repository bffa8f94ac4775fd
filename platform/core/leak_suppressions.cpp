// Leak checking under the sanitizers: fontconfig 2.14 loses a few bytes parsing its configuration once
// per process, and the D-Bus library that SDL loads keeps its connection data; neither is ours to free.
extern "C" const char *__lsan_default_suppressions(void);

extern "C" const char *__lsan_default_suppressions(void)
{
    return "leak:libfontconfig.so\n"
           "leak:libdbus-1.so\n";
}
