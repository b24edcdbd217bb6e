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
#include "platform/file_written.h"
#include "shell/alerts.h"
#include "shell/drawing.h"
#include "shell/shell.h"
#include "shell/value_dialogs.h"

namespace {

constexpr int kLineLimit = 79;  // text kept of a header, preference or numeric line
const char kLineEnd[] = "\r\n";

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

std::string DocumentText(const char* name, int16_t level) {
  DocumentWriter out;
  out.Line("Tarvo File");
  size_t nameLength = strnlen(name, kFileNameSize - 1);
  out.Text(name, nameLength > 3 ? nameLength - 3 : 0);
  out.Line("");
  for (uint8_t flag : document.preferenceFlags) {
    char digit[8];
    std::snprintf(digit, sizeof digit, "%d", flag);
    out.Text(digit, std::strlen(digit));
  }
  out.Line("");
  const char* text = document.preferenceText;
  size_t textLength = strnlen(text, kPreferenceTextSize - 1);
  if (const void* newline = std::memchr(text, '\n', textLength)) {
    textLength = static_cast<size_t>(static_cast<const char*>(newline) - text);
  }
  out.Text(text, textLength);
  out.Line("");
  for (int value :
       {static_cast<int>(level), static_cast<int>(document.startX),
        static_cast<int>(document.startY), static_cast<int>(document.startZ),
        static_cast<int>(document.startHeadingXZ), static_cast<int>(document.startHeadingXY),
        static_cast<int>(document.startHeadingYZ)}) {
    out.Int(value);
  }
  for (double value :
       {static_cast<double>(document.turnAngle), static_cast<double>(document.divisor1),
        static_cast<double>(document.divisor2), static_cast<double>(document.divisor3),
        static_cast<double>(document.stepLength), document.viewAngleY, document.viewAngleX,
        document.viewAngleZ, static_cast<double>(document.zoom)}) {
    out.Real(value);
  }
  for (int slot = kSlotInitial; slot <= kSlotT; ++slot) {
    const char* rule = document.ruleTable[slot];
    out.Text(rule, strnlen(rule, kMaxRuleLength));
    out.Line("|");
  }
  return out.text();
}

// ---- reading --------------------------------------------------------------------

// Reads one whole line, whatever its length, without its LF and one CR
// before it; false at the end of the file.
bool ReadLine(FILE* file, std::string* line) {
  line->clear();
  int c;
  while ((c = std::fgetc(file)) != EOF) {
    if (c == '\n') {
      if (!line->empty() && line->back() == '\r') line->pop_back();
      return true;
    }
    line->push_back(static_cast<char>(c));
  }
  return !line->empty();
}

std::string Cut(const std::string& line, size_t limit) {
  return line.substr(0, std::min(line.size(), limit));
}

// "%d" of the line's first 79 characters, held to the field's 16 bits.
void ConvertInt(const std::string& line, int16_t* field) {
  std::string text = Cut(line, kLineLimit);
  char* end = nullptr;
  long value = std::strtol(text.c_str(), &end, 10);
  if (end == text.c_str()) return;
  *field = static_cast<int16_t>(std::clamp<long>(value, INT16_MIN, INT16_MAX));
}

// "%f" of the line's first 79 characters into a 32-bit float.
bool ConvertFloat(const std::string& line, float* value) {
  std::string text = Cut(line, kLineLimit);
  char* end = nullptr;
  float parsed = std::strtof(text.c_str(), &end);
  if (end == text.c_str()) return false;
  *value = parsed;
  return true;
}

void ConvertDouble(const std::string& line, double* field) {
  float value = 0.0f;
  if (ConvertFloat(line, &value)) *field = value;
}

// The text before the line's last bar, or the whole line without one,
// cut to a rule's 127 characters.
void StoreRule(int slot, const std::string& line) {
  size_t bar = line.rfind('|');
  std::string rule = Cut(line, bar == std::string::npos ? line.size() : bar);
  SetRuleText(slot, Cut(rule, kMaxRuleLength).c_str());
}

void ReadBody(FILE* file) {
  std::string line;
  if (!ReadLine(file, &line)) return;  // the base name, not used
  if (ReadLine(file, &line)) {
    int windowSize = WindowSizeIndex();
    for (size_t i = 0; i < kPreferenceFlagCount; ++i) {
      char c = i < line.size() ? line[i] : '\0';
      document.preferenceFlags[i] = c >= '0' && c <= '9' ? static_cast<uint8_t>(c - '0') : 0;
    }
    // The window size is the program's, never the document's.
    document.preferenceFlags[kWindowSizeIndexByte] = static_cast<uint8_t>(windowSize);
  }
  if (ReadLine(file, &line)) CopyText(document.preferenceText, Cut(line, kLineLimit).c_str());

  int16_t* const ints[] = {
      &document.level,          &document.startX,         &document.startY,        &document.startZ,
      &document.startHeadingXZ, &document.startHeadingXY, &document.startHeadingYZ};
  for (int16_t* field : ints) {
    if (ReadLine(file, &line)) ConvertInt(line, field);
  }
  float* const floats[] = {&document.turnAngle, &document.divisor1, &document.divisor2,
                           &document.divisor3, &document.stepLength};
  for (float* field : floats) {
    if (ReadLine(file, &line)) ConvertFloat(line, field);
  }
  double* const angles[] = {&document.viewAngleY, &document.viewAngleX, &document.viewAngleZ};
  for (double* field : angles) {
    if (ReadLine(file, &line)) ConvertDouble(line, field);
  }
  if (ReadLine(file, &line)) ConvertFloat(line, &document.zoom);
}

}  // namespace

bool WriteDocumentFile(const char* path, const char* name, int16_t level) {
  if (path == nullptr || *path == '\0') return false;
  const std::string text = DocumentText(name != nullptr ? name : "", level);
  const std::string temporary = std::string(path) + ".tmp";
  FILE* file = std::fopen(temporary.c_str(), "wb");
  if (file == nullptr) return false;
  bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  written = std::fflush(file) == 0 && written;
  written = fsync(fileno(file)) == 0 && written;
  written = std::fclose(file) == 0 && written;
  if (written && std::rename(temporary.c_str(), path) == 0) {
    FileWritten(path);
    return true;
  }
  std::remove(temporary.c_str());
  return false;
}

bool ReadDocumentFile(const char* path) {
  if (path == nullptr) return false;
  FILE* file = std::fopen(path, "rb");
  if (file == nullptr) return false;
  std::string header;
  if (!ReadLine(file, &header) || Cut(header, kLineLimit).compare(0, 5, "Tarvo") != 0) {
    std::fclose(file);
    return false;
  }
  ReadBody(file);
  // Rule slots past the end of the file are left empty.
  std::string line;
  for (int slot = kSlotInitial; slot <= kSlotT; ++slot) {
    SetRuleText(slot, "");
    if (ReadLine(file, &line)) StoreRule(slot, line);
  }
  std::fclose(file);
  documentClean = 1;
  return true;
}

void SaveDocument() {
  int16_t level = document.level;
  if (shell.saveLevelDialog != nullptr) level = ChooseSaveLevel(level);
  ReadControlValues();  // the turn angle typed into the control window is the one stored
  if (!WriteDocumentFile(document.documentFileName, document.documentFileName, level)) {
    if (shell.alertDialog != nullptr) ReportError(20, "SaveDocument");
    return;
  }
  documentClean = 1;
}

bool LoadDocument() {
  return ReadDocumentFile(document.documentFileName);
}
