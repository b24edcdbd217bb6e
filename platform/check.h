// Checks of the program's own promises: a caller's mistake or a broken
// invariant, never what a user, a file or the system can cause (those end
// through EndWithMessage with their own line, platform/fatal.h). A failed
// check names its file and line on standard error and aborts, so that a
// debugger, a sanitizer or the fuzzer stops right there.
#pragma once

#include <cstdio>
#include <cstdlib>

// Writes where and what failed on standard error and aborts. Header only:
// the model, which links no platform library, checks through it too.
[[noreturn]] inline void FailedCheck(const char* file, int line, const char* condition,
                                     const char* what) {
  std::fprintf(stderr, "tarvo: internal error at %s:%d: %s (%s)\n", file, line, what, condition);
  std::fflush(stderr);
  std::abort();
}

// Aborts with file, line, what and the condition's text when condition is
// false. A macro only to name the caller's file and line.
#define TARVO_CHECK(condition, what) \
  ((condition) ? static_cast<void>(0) : FailedCheck(__FILE__, __LINE__, #condition, what))
