// Bounded text copies: every fixed-size text field of the program is filled
// through these, so no input can write past the end of a field.
#pragma once

#include <cstddef>

// Copies at most destinationSize - 1 characters of source into destination
// and terminates it; a null source gives the empty text. Returns the length.
size_t CopyBoundedText(char* destination, size_t destinationSize, const char* source);

// The same for a character array whose size the compiler knows.
template <size_t N>
inline size_t CopyText(char (&destination)[N], const char* source) {
  return CopyBoundedText(destination, N, source);
}
