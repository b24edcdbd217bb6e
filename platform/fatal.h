// The one way the toolkit ends the process on a failure: a fixed message on
// standard output, then exit with the given status.
#pragma once

// Writes message (as given, no line end added) to standard output and ends
// the process with status. Built with TARVO_FATAL_THROWS (the fuzz targets),
// it throws a FatalExit instead, so that one input's fatal end is caught and
// the next input runs.
[[noreturn]] void EndWithMessage(const char* message, int status);

// What EndWithMessage throws when built with TARVO_FATAL_THROWS: a copy of
// the message, as callers may build it in a buffer of their own.
struct FatalExit {
  char message[160];
  int status;
};
