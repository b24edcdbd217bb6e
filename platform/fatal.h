// The one way the toolkit ends the process on a failure: a fixed message on
// standard output, then exit with the given status.
#pragma once

// Writes message (as given, no line end added) to standard output and ends
// the process with status.
[[noreturn]] void EndWithMessage(const char* message, int status);
