#include "platform/text_reader.h"

int ReadTextCharacter(TextReader& reader) {
  if (reader.count >= reader.limit) {
    reader.overLimit = true;
    return EOF;
  }
  int c = std::fgetc(reader.file);
  if (c != EOF) ++reader.count;
  return c;
}

bool ReadBoundedLine(TextReader& reader, size_t keep, char mark, BoundedLine* line) {
  line->kept.clear();
  line->length = 0;
  line->lastMark = std::string::npos;
  bool pendingReturn = false;  // a CR not yet known to end the line
  bool any = false;
  auto add = [&](char c) {
    if (c == mark) line->lastMark = line->length;
    if (line->kept.size() < keep) line->kept.push_back(c);
    ++line->length;
  };
  for (int c = ReadTextCharacter(reader); c != EOF; c = ReadTextCharacter(reader)) {
    any = true;
    if (c == '\n') return true;  // a pending CR was the line end's
    if (pendingReturn) add('\r');
    pendingReturn = c == '\r';
    if (!pendingReturn) add(static_cast<char>(c));
  }
  if (pendingReturn) add('\r');
  return any;
}

bool SkipTextLine(TextReader& reader) {
  for (int c = ReadTextCharacter(reader); c != EOF; c = ReadTextCharacter(reader)) {
    if (c == '\n') return true;
  }
  return false;
}
