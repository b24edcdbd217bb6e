/*
 * Copies byte by byte, stopping one short of the size: "abcdef" into 4 bytes leaves "abc" and
 * returns 3.
 */
#include "platform/bounded_text.h"

size_t CopyBoundedText(char* destination, size_t destinationSize, const char* source) {
  if (destination == nullptr || destinationSize == 0) return 0;
  size_t length = 0;
  if (source != nullptr) {
    while (length + 1 < destinationSize && source[length] != '\0') {
      destination[length] = source[length];
      ++length;
    }
  }
  destination[length] = '\0';
  return length;
}
