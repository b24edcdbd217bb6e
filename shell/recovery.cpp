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

// The word on recovered.place's second line when the document was in its
// file before the changes (a Save writes there), not a new one (Save asks).
constexpr char kInFile[] = "in-file";

struct Place {
  std::string path;  // absolute; empty when missing or damaged
  bool inFile;
};

// recovered.place: the path, then whether the document was in that file.
Place ReadPlace() {
  std::FILE* file = std::fopen(UserFilePath(kRecoveredPlaceFile).c_str(), "rb");
  if (file == nullptr) return Place{"", false};
  TextReader reader = MakeTextReader(file, 2 * kPlaceLimit);
  std::string lines[2];
  for (std::string& line : lines) {
    for (int c = ReadTextCharacter(reader); c != EOF && c != '\n'; c = ReadTextCharacter(reader))
      line += static_cast<char>(c);
  }
  const bool damaged = reader.overLimit || std::ferror(file);
  std::fclose(file);
  if (damaged || lines[0].empty() || lines[0][0] != '/') return Place{"", false};
  return Place{lines[0], lines[1] == kInFile};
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
      [&](std::FILE* file) {
        return std::fprintf(file, "%s\n%s\n", place.c_str(),
                            shell.documentInFile != 0 ? kInFile : "new") >= 0;
      },
      &error);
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
    ReportError(kFileNotOpenedError, "OpenRecoveredDocument");
    return false;
  }
  const Place place = ReadPlace();
  const char* path = place.path.c_str();
  const char* name = FileNameOf(path);
  shell.documentInFile = 0;
  if (!place.path.empty() && *name != '\0' &&
      place.path.size() - static_cast<size_t>(name - path) < kFileNameSize) {
    const std::string folder(path, static_cast<size_t>(name - path));
    // A folder that is gone leaves the program where it started, and a
    // Save asks for the name.
    const bool there = ChangeFolder(folder.c_str());
    CopyText(document.documentFileName, name);
    shell.documentInFile = there && place.inFile ? 1 : 0;
  } else {
    CopyText(document.documentFileName, before.documentFileName);
  }
  recovery.showing = true;
  DrawWindowTitle(*drawing.drawingWindow, document.documentFileName);
  EraseDrawingWindow();
  ShowControlValues();
  ReportError(kRecoveredAlert, "OpenRecoveredDocument");
  if (document.autoRedraw) DrawDocument();
  // Unsaved whatever it holds: measured against no document at all, so
  // Quit asks, and Save writes where the user meant.
  savedDocument = LSystemDocument{};
  return true;
}

void ForgetRecoveredDocument() {
  if (!recovery.showing) return;
  recovery.showing = false;
  std::remove(UserFilePath(kRecoveredFile).c_str());
  std::remove(UserFilePath(kRecoveredPlaceFile).c_str());
}

void EndOnSignal(int number) {
  // An export the signal came in the middle of leaves nothing behind.
  RemoveOwnTemporaries();
  if (recovery.started) {
    if (DocumentUnsaved()) KeepRecoveredDocument();
    WritePreferences();
  }
  CloseDisplay();
  std::fflush(nullptr);
  std::_Exit(128 + number);
}
