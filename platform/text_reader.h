// Reading text files with a ceiling: a reader takes in at most `limit`
// characters of a file, and a line keeps at most what its field can hold,
// the rest being read and dropped, so that no input (a huge file, a line
// without end, /dev/zero, a fifo) can make memory grow or a loop run for ever.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

struct TextReader {
  std::FILE* file;
  size_t limit;    // characters that may be read in all
  size_t count;    // characters read so far
  bool overLimit;  // the limit stopped the reading
};

// Opens path for reading only when it is a regular file, without waiting
// on the way (a fifo with no writer is refused at once, not waited for);
// nullptr otherwise, with errno set (EISDIR for a folder, EINVAL for a
// fifo, a device or a socket).
std::FILE* OpenRegularFile(const char* path);

inline TextReader MakeTextReader(std::FILE* file, size_t limit) {
  return TextReader{file, limit, 0, false};
}

// The next character, or EOF at the end of the file, after a read error or
// when a character lies past the limit (overLimit is then set).
int ReadTextCharacter(TextReader& reader);

// One line of a file as a bounded reader gives it.
struct BoundedLine {
  std::string kept;  // the line's first characters, no more than asked for
  size_t length;     // the whole line's length, its line end not counted
  size_t lastMark;   // where the line's last mark character stands; npos if none
};

// Reads one line through its line end (LF, CR LF or a CR alone), keeping
// at most `keep` characters. False when the input ended (or the limit was
// reached) before any character of the line.
bool ReadBoundedLine(TextReader& reader, size_t keep, char mark, BoundedLine* line);

// Reads and drops characters through the next LF; false when the input
// ended or the limit was reached first.
bool SkipTextLine(TextReader& reader);
