// Checks of debug builds. ASSERT stops the program, naming the condition and
// its place, when the condition is false; release builds (NDEBUG) compile it
// away without evaluating it.
#pragma once

#ifdef NDEBUG
#define ASSERT(condition) ((void)sizeof(condition))
#else
#include <cstdio>
#include <cstdlib>

// Reports a failed ASSERT on standard error and aborts.
[[noreturn]] inline void assertFailed(const char* condition, const char* file, int line) {
  fprintf(stderr, "%s:%d: check failed: %s\n", file, line, condition);
  abort();
}
#define ASSERT(condition) ((condition) ? (void)0 : assertFailed(#condition, __FILE__, __LINE__))
#endif
