/*
 * Ends the process with a flushed message and a status, or throws both as a FatalExit under
 * TARVO_FATAL_THROWS.
 */
#include "platform/fatal.h"

#include <cstdio>
#include <cstdlib>

#include "platform/bounded_text.h"

void EndWithMessage(const char* message, int status) {
#ifdef TARVO_FATAL_THROWS
  FatalExit fatal{};
  CopyText(fatal.message, message);
  fatal.status = status;
  throw fatal;
#else
  std::fputs(message, stdout);
  std::fflush(stdout);
  std::exit(status);
#endif
}
