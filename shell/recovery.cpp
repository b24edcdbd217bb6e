#include "shell/recovery.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/document.h"
#include "engine/drawing_driver.h"
#include "files/document_file.h"
#include "platform/bounded_text.h"
#include "platform/directory.h"
#include "platform/display.h"
#include "platform/file_replace.h"
#include "platform/program_places.h"
#include "platform/text_reader.h"
#include "shell/alerts.h"
#include "shell/drawing.h"
#include "shell/preferences.h"
#include "shell/shell.h"
#include "shell/startup.h"
#include "toolkit/windows/window_manager.h"

RecoveryState recovery;

namespace {

constexpr int kRecoveredAlert = 23;
// A path longer than the system's longest is no place of ours.
constexpr size_t kPlaceLimit = 4096;

// The path of the file the document belongs to: the current folder and its name.
std::string DocumentPlace() {
  char folder[kPlaceLimit];
  if (!CurrentFolder(folder, sizeof folder)) return document.documentFileName;
  std::string place = folder;
  if (place.back() != '/') place += '/';
  return place + document.documentFileName;
}

// recovered.place's first line; empty when it is missing or damaged.
std::string ReadPlace() {
  std::FILE* file = std::fopen(UserFilePath(kRecoveredPlaceFile).c_str(), "rb");
  if (file == nullptr) return "";
  TextReader reader = MakeTextReader(file, kPlaceLimit + 2);
  std::string place;
  for (int c = ReadTextCharacter(reader); c != EOF && c != '\n'; c = ReadTextCharacter(reader))
    place += static_cast<char>(c);
  const bool damaged = reader.overLimit || std::ferror(file);
  std::fclose(file);
  return damaged || place.empty() || place[0] != '/' ? "" : place;
}

}  // namespace

void ResetRecovery() {
  recovery = RecoveryState{};
}

bool KeepRecoveredDocument() {
  if (!MakeUserFolder(nullptr)) return false;
  const std::string place = DocumentPlace();
  std::string error;
  bool placed = ReplaceFile(
      UserFilePath(kRecoveredPlaceFile).c_str(),
      [&](std::FILE* file) { return std::fprintf(file, "%s\n", place.c_str()) >= 0; }, &error);
  return placed && WriteDocumentFile(UserFilePath(kRecoveredFile).c_str(),
                                     document.documentFileName, document.level);
}

bool OpenRecoveredDocument() {
  const std::string kept = UserFilePath(kRecoveredFile);
  if (!IsReadableFile(kept)) return false;
  const LSystemDocument before = document;
  if (!ReadDocumentFile(kept.c_str())) {
    // Left where it is: the user may still want what it holds.
    document = before;
    ReportError(21, "OpenRecoveredDocument");
    return false;
  }
  const std::string place = ReadPlace();
  const char* name = FileNameOf(place.c_str());
  if (!place.empty() && *name != '\0' && place.size() - (name - place.c_str()) < kFileNameSize) {
    const std::string folder(place.c_str(), static_cast<size_t>(name - place.c_str()));
    // A folder that is gone leaves the program where it started.
    ChangeFolder(folder.c_str());
    CopyText(document.documentFileName, name);
  } else {
    CopyText(document.documentFileName, before.documentFileName);
  }
  recovery.showing = true;
  DrawWindowTitle(*shell.drawingWindow, document.documentFileName);
  EraseDrawingWindow();
  ShowControlValues();
  ReportError(kRecoveredAlert, "OpenRecoveredDocument");
  if (document.autoRedraw) DrawDocument();
  // Unsaved: Quit asks, and Save writes where the user meant.
  documentClean = 0;
  return true;
}

void ForgetRecoveredDocument() {
  if (!recovery.showing) return;
  recovery.showing = false;
  std::remove(UserFilePath(kRecoveredFile).c_str());
  std::remove(UserFilePath(kRecoveredPlaceFile).c_str());
}

void EndOnSignal(int number) {
  if (recovery.started) {
    if (documentClean == 0) KeepRecoveredDocument();
    WritePreferences();
  }
  CloseDisplay();
  std::fflush(nullptr);
  std::_Exit(128 + number);
}
