// Leak reports that LeakSanitizer leaves out of every test run: caches of
// system libraries that the Qt backend loads, which nobody frees at exit and
// which are not ours to fix.
// Weak, so that a test binary with suppressions of its own keeps those.
extern "C" __attribute__((weak)) const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}
