#include "files/document_file.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/document.h"
#include "platform/bounded_text.h"
#include "platform/file_replace.h"
#include "platform/text_reader.h"

namespace {

constexpr int kLineLimit = 79;  // text kept of a header, preference or numeric line
const char kLineEnd[] = "\r\n";
const char kByteOrderMark[] = "\xEF\xBB\xBF";

// ---- writing --------------------------------------------------------------------

// Collects the file's text; the file itself is written in one go.
class DocumentWriter {
 public:
  void Text(const char* text, size_t length) { text_.append(text, length); }
  void Line(const char* text) {
    text_ += text;
    text_ += kLineEnd;
  }
  void Int(int value) { Format("%d", value); }
  void Real(double value) { Format("%f", value); }
  const std::string& text() const { return text_; }

 private:
  void Format(const char* format, auto value) {
    char buffer[400];
    int length = std::snprintf(buffer, sizeof buffer, format, value);
    if (length < 0) length = 0;
    Text(buffer, std::min<size_t>(static_cast<size_t>(length), sizeof buffer - 1));
    text_ += kLineEnd;
  }
  std::string text_;
};

std::string DocumentText(const LSystemDocument& stored, const char* name, int16_t level) {
  DocumentWriter out;
  out.Line("Tarvo File");
  size_t nameLength = strnlen(name, kFileNameSize - 1);
  std::string baseName(name, nameLength > 3 ? nameLength - 3 : 0);
  // A line end or another control character in a file's name must not
  // split or change the line.
  for (char& c : baseName) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '_';
  }
  out.Line(baseName.c_str());
  for (uint8_t flag : stored.preferenceFlags) {
    char digit[8];
    std::snprintf(digit, sizeof digit, "%d", flag);
    out.Text(digit, std::strlen(digit));
  }
  out.Line("");
  const char* text = stored.preferenceText;
  // The text ends at a line end of its own: a CR alone ends a line too.
  const char* textEnd = text + strnlen(text, kPreferenceTextSize - 1);
  textEnd = std::find_if(text, textEnd, [](char c) { return c == '\r' || c == '\n'; });
  out.Text(text, static_cast<size_t>(textEnd - text));
  out.Line("");
  for (int value :
       {static_cast<int>(level), static_cast<int>(stored.startX), static_cast<int>(stored.startY),
        static_cast<int>(stored.startZ), static_cast<int>(stored.startHeadingXZ),
        static_cast<int>(stored.startHeadingXY), static_cast<int>(stored.startHeadingYZ)}) {
    out.Int(value);
  }
  for (double value : {static_cast<double>(stored.turnAngle), static_cast<double>(stored.divisor1),
                       static_cast<double>(stored.divisor2), static_cast<double>(stored.divisor3),
                       static_cast<double>(stored.stepLength), stored.viewAngleY, stored.viewAngleX,
                       stored.viewAngleZ, static_cast<double>(stored.zoom)}) {
    out.Real(value);
  }
  for (int slot = kSlotInitial; slot <= kSlotT; ++slot) {
    const char* rule = stored.ruleTable[slot];
    out.Text(rule, strnlen(rule, kMaxRuleLength));
    out.Line("|");
  }
  return out.text();
}

// ---- reading --------------------------------------------------------------------

// A document is a few kilobytes; anything larger is no document.
constexpr size_t kDocumentFileLimit = 1 << 20;

// What one line of a document keeps: enough for its widest field, a rule.
constexpr size_t kKeptPerLine = kMaxRuleLength;

// Reads the next line, keeping its first characters only; false at the end.
bool ReadLine(TextReader& reader, BoundedLine* line) {
  return ReadBoundedLine(reader, kKeptPerLine, '|', line);
}

std::string Cut(const std::string& line, size_t limit) {
  return line.substr(0, std::min(line.size(), limit));
}

// "%d" of the line's first 79 characters, held to the field's 16 bits.
void ConvertInt(const BoundedLine& line, int16_t* field) {
  std::string text = Cut(line.kept, kLineLimit);
  char* end = nullptr;
  long value = std::strtol(text.c_str(), &end, 10);
  if (end == text.c_str()) return;
  *field = static_cast<int16_t>(std::clamp<long>(value, INT16_MIN, INT16_MAX));
}

// "%f" of the line's first 79 characters into a 32-bit float.
bool ConvertFloat(const BoundedLine& line, float* value) {
  std::string text = Cut(line.kept, kLineLimit);
  char* end = nullptr;
  float parsed = std::strtof(text.c_str(), &end);
  if (end == text.c_str()) return false;
  *value = parsed;
  return true;
}

void ConvertDouble(const BoundedLine& line, double* field) {
  float value = 0.0f;
  if (ConvertFloat(line, &value)) *field = value;
}

// The text before the line's last bar, or the whole line without one,
// cut to a rule's 127 characters. The line keeps 127 characters, so a bar
// further on cuts nothing more.
void StoreRule(int slot, const BoundedLine& line) {
  size_t before = line.lastMark == std::string::npos ? line.kept.size() : line.lastMark;
  SetRuleText(slot, Cut(line.kept, std::min<size_t>(before, kMaxRuleLength)).c_str());
}

// The preference digits of line 3.
void StorePreferenceFlags(const BoundedLine& line) {
  int windowSize = WindowSizeIndex();
  for (size_t i = 0; i < kPreferenceFlagCount; ++i) {
    char c = i < line.kept.size() ? line.kept[i] : '\0';
    document.preferenceFlags[i] = c >= '0' && c <= '9' ? static_cast<uint8_t>(c - '0') : 0;
  }
  // The window size is the program's, never the document's.
  document.preferenceFlags[kWindowSizeIndexByte] = static_cast<uint8_t>(windowSize);
}

// Reads lines 2 to 20; false when the file ends before the last of them:
// a file without its sixteen numbers is no document.
bool ReadBody(TextReader& reader) {
  BoundedLine line;
  if (!ReadLine(reader, &line)) return false;  // the base name, not used
  if (!ReadLine(reader, &line)) return false;
  StorePreferenceFlags(line);
  if (!ReadLine(reader, &line)) return false;
  CopyText(document.preferenceText, Cut(line.kept, kLineLimit).c_str());

  int16_t* const ints[] = {
      &document.level,          &document.startX,         &document.startY,        &document.startZ,
      &document.startHeadingXZ, &document.startHeadingXY, &document.startHeadingYZ};
  for (int16_t* field : ints) {
    if (!ReadLine(reader, &line)) return false;
    ConvertInt(line, field);
  }
  float* const floats[] = {&document.turnAngle, &document.divisor1, &document.divisor2,
                           &document.divisor3, &document.stepLength};
  for (float* field : floats) {
    if (!ReadLine(reader, &line)) return false;
    ConvertFloat(line, field);
  }
  double* const angles[] = {&document.viewAngleY, &document.viewAngleX, &document.viewAngleZ};
  for (double* field : angles) {
    if (!ReadLine(reader, &line)) return false;
    ConvertDouble(line, field);
  }
  if (!ReadLine(reader, &line)) return false;
  ConvertFloat(line, &document.zoom);
  return true;
}

// The rest of the file is read (and dropped) only to learn that it ends
// within the limit.
bool EndsWithinLimit(TextReader& reader) {
  while (SkipTextLine(reader)) {
  }
  return !reader.overLimit;
}

}  // namespace

bool WriteDocumentTo(std::FILE* stream, const char* name, int16_t level) {
  const std::string text = DocumentText(document, name != nullptr ? name : "", level);
  return std::fwrite(text.data(), 1, text.size(), stream) == text.size();
}

bool WriteDocumentFile(const char* path, const char* name, int16_t level) {
  if (path == nullptr || *path == '\0') return false;
  return ReplaceFile(
      path, [&](std::FILE* stream) { return WriteDocumentTo(stream, name, level); }, nullptr);
}

std::string DocumentFileText(const char* name, int16_t level) {
  return DocumentText(document, name != nullptr ? name : "", level);
}

namespace {

// Reads a document from the stream and closes it; false, with the
// document as it was, when the stream holds none.
bool ReadDocumentFrom(FILE* file) {
  TextReader reader = MakeTextReader(file, kDocumentFileLimit);
  BoundedLine header;
  const bool read = ReadLine(reader, &header);
  // An editor's UTF-8 byte-order mark before the header is no part of it.
  if (header.kept.rfind(kByteOrderMark, 0) == 0) header.kept.erase(0, sizeof kByteOrderMark - 1);
  if (!read || Cut(header.kept, kLineLimit).compare(0, 5, "Tarvo") != 0) {
    std::fclose(file);
    return false;
  }
  // A file that turns out to be too large, or cannot be read to its end,
  // leaves the document as it was.
  const LSystemDocument kept = document;
  bool complete = ReadBody(reader);
  // Rule slots past the end of the file are left empty; a rule the file
  // cuts short is kept as far as it goes.
  BoundedLine line;
  for (int slot = kSlotInitial; slot <= kSlotT; ++slot) {
    SetRuleText(slot, "");
    if (ReadLine(reader, &line)) StoreRule(slot, line);
  }
  complete = complete && EndsWithinLimit(reader) && !std::ferror(file);
  std::fclose(file);
  if (!complete) {
    document = kept;
    return false;
  }
  return true;
}

}  // namespace

namespace {

const char* lastReadError = "";

// The read's end, with its reason noted when it failed.
bool NoteRead(bool read) {
  if (!read) lastReadError = "Not a Tarvo document";
  return read;
}

}  // namespace

const char* LastDocumentReadError() {
  return lastReadError;
}

bool ReadDocumentFile(const char* path) {
  lastReadError = "";
  if (path == nullptr) return false;
  FILE* file = OpenRegularFile(path);
  if (file == nullptr) {
    // The open refuses what is no regular file with EINVAL.
    lastReadError = FileErrorText(errno == EINVAL ? kNotRegularFile : errno);
    return false;
  }
  return NoteRead(ReadDocumentFrom(file));
}

bool ReadDocumentText(const std::string& text) {
  lastReadError = "";
  if (text.size() > kDocumentFileLimit) {
    lastReadError = FileErrorText(EFBIG);
    return false;
  }
  if (text.empty()) return NoteRead(false);
  FILE* stream = fmemopen(const_cast<char*>(text.data()), text.size(), "rb");
  if (stream == nullptr) return NoteRead(false);
  return NoteRead(ReadDocumentFrom(stream));
}

bool DocumentUnsaved() {
  // The name is left out: a document saved under another name is the same.
  return DocumentText(document, "", document.level) !=
         DocumentText(savedDocument, "", savedDocument.level);
}
