#include "platform/text_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

std::FILE* OpenRegularFile(const char* path) {
  if (path == nullptr) {
    errno = EINVAL;
    return nullptr;
  }
  int descriptor = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) return nullptr;
  struct stat status {};
  const bool known = fstat(descriptor, &status) == 0;
  if (!known || !S_ISREG(status.st_mode)) {
    const int cause = !known ? errno : S_ISDIR(status.st_mode) ? EISDIR : EINVAL;
    close(descriptor);
    errno = cause;
    return nullptr;
  }
  // A regular file never blocks; reads go on as usual.
  int flags = fcntl(descriptor, F_GETFL);
  if (flags >= 0) fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK);
  std::FILE* file = fdopen(descriptor, "rb");
  if (file == nullptr) close(descriptor);
  return file;
}

int ReadTextCharacter(TextReader& reader) {
  int c = std::fgetc(reader.file);
  if (c == EOF) return EOF;
  // A file of exactly the limit is within it; one character more is not.
  if (reader.count >= reader.limit) {
    reader.overLimit = true;
    return EOF;
  }
  ++reader.count;
  return c;
}

namespace {

// Gives back the character just read, for the next read to take again.
void UnreadTextCharacter(TextReader& reader, int c) {
  if (std::ungetc(c, reader.file) != EOF) --reader.count;
}

}  // namespace

bool ReadBoundedLine(TextReader& reader, size_t keep, char mark, BoundedLine* line) {
  line->kept.clear();
  line->length = 0;
  line->lastMark = std::string::npos;
  bool any = false;
  for (int c = ReadTextCharacter(reader); c != EOF; c = ReadTextCharacter(reader)) {
    any = true;
    if (c == '\n') return true;
    if (c == '\r') {
      // CR LF is one line end, a CR alone another.
      int next = ReadTextCharacter(reader);
      if (next != '\n' && next != EOF) UnreadTextCharacter(reader, next);
      return true;
    }
    if (c == mark) line->lastMark = line->length;
    if (line->kept.size() < keep) line->kept.push_back(static_cast<char>(c));
    ++line->length;
  }
  return any;
}

bool SkipTextLine(TextReader& reader) {
  for (int c = ReadTextCharacter(reader); c != EOF; c = ReadTextCharacter(reader)) {
    if (c == '\n') return true;
  }
  return false;
}
