#include "platform/fatal.h"

#include <cstdio>
#include <cstdlib>

void EndWithMessage(const char* message, int status) {
#ifdef TARVO_FATAL_THROWS
  throw FatalExit{message, status};
#else
  std::fputs(message, stdout);
  std::fflush(stdout);
  std::exit(status);
#endif
}
