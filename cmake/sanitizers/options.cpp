// The sanitizer runtimes ask these functions for their defaults; the variables ASAN_OPTIONS,
// LSAN_OPTIONS, UBSAN_OPTIONS and TSAN_OPTIONS add to them.

#define TALVORA_SANITIZER_HOOK extern "C" __attribute__((visibility("default"), used)) const char*

#if defined(__SANITIZE_ADDRESS__)
TALVORA_SANITIZER_HOOK __lsan_default_options() { return "print_suppressions=0"; }
TALVORA_SANITIZER_HOOK __lsan_default_suppressions() {
  return
#include "lsan.supp.inc"
      ;
}
#endif

TALVORA_SANITIZER_HOOK __ubsan_default_options() { return "print_stacktrace=1"; }

#if defined(__SANITIZE_THREAD__)
// Without halt_on_error a report would only set the exit code, which quick_exit never applies.
TALVORA_SANITIZER_HOOK __tsan_default_options() {
  return "halt_on_error=1:second_deadlock_stack=1:print_suppressions=0";
}
TALVORA_SANITIZER_HOOK __tsan_default_suppressions() {
  return
#include "tsan.supp.inc"
      ;
}
#endif
