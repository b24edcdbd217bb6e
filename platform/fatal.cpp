#include "platform/fatal.h"

#include <cstdio>
#include <cstdlib>

void EndWithMessage(const char* message, int status) {
  std::fputs(message, stdout);
  std::fflush(stdout);
  std::exit(status);
}
