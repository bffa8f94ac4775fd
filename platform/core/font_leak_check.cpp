// Leak checking under the sanitizers: fontconfig 2.14 loses a few bytes parsing its configuration once
// per process, which is not ours to free.
extern "C" const char *__lsan_default_suppressions(void);

extern "C" const char *__lsan_default_suppressions(void)
{
    return "leak:libfontconfig.so\n";
}
