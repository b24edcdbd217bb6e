#include "platform/file_written.h"

// The browser build's version lives with the page's backend.
#ifndef __EMSCRIPTEN__
void FileWritten(const char*) {}
#endif
