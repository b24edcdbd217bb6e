// Sections: the file's place, reading, the dialog, writing, check marks.
#include "shell/preferences.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "engine/document.h"
#include "platform/bounded_text.h"
#include "platform/directory.h"
#include "platform/file_written.h"
#include "shell/alerts.h"
#include "shell/shell.h"
#include "toolkit/dialogs/dialog_items.h"
#include "toolkit/dialogs/dialog_manager.h"
#include "toolkit/menus/menu_manager.h"
#include "toolkit/windows/window_manager.h"

namespace {

constexpr int kTextItem = 4;
constexpr int kLineTwoLimit = 80;  // characters of line 2 read, its line end included

// Option flag, its preference byte and its item of menu 406.
struct OptionFlag {
  int byte;
  int menuItem;
};
constexpr OptionFlag kOptionFlags[] = {{4, 4}, {5, 5}, {6, 6}};

uint8_t* FlagOfByte(int byte) {
  switch (byte) {
    case 4:
      return &shell.autoRepeat;
    case 5:
      return &document.autoRedraw;
    default:
      return &document.stepMode;
  }
}

void SetOptionCheck(int item, bool checked) {
  if (shell.optionsMenu != nullptr) SetMenuItemCheck(shell.optionsMenu, item, checked);
}

// Check boxes of dialog 403 and the bytes they stand for.
struct CheckBox {
  int item;
  int byte;
};
constexpr CheckBox kCheckBoxes[] = {{3, 0}, {6, 1}, {7, 2}, {8, 4}, {9, 5}, {10, 6}};

}  // namespace

// ---- the file's place --------------------------------------------------------

const char* PreferencesPath() {
  // Beside the program, whatever folder a file dialog moved to.
  static char path[4200];
  CopyText(path, ProgramFilePath("Tarvo.Prf").c_str());
  return path;
}

// ---- reading -----------------------------------------------------------------

void InitPreferences() {
  CopyText(document.preferenceText, "11:00pm");
  SetItemTextByNumber(shell.preferencesDialog, kTextItem, document.preferenceText);
  std::FILE* file = std::fopen(PreferencesPath(), "rb");
  if (file == nullptr) {
    ReportError(11, "InitPreferences");
    return;
  }
  // One digit a byte; anything else, a line end or the end of the file gives 0.
  for (int i = 0; i < kPreferenceFlagCount; ++i) {
    int c = std::fgetc(file);
    document.preferenceFlags[i] = c >= '0' && c <= '9' ? static_cast<uint8_t>(c - '0') : 0;
  }
  for (int c = std::fgetc(file); c != EOF && c != '\n'; c = std::fgetc(file)) {
  }
  char line[kLineTwoLimit + 1] = {};
  int length = 0;
  while (length < kLineTwoLimit) {
    int c = std::fgetc(file);
    if (c == EOF) break;
    line[length++] = static_cast<char>(c);
    if (c == '\n') break;
  }
  if (length > 0 && line[length - 1] == '\n') line[--length] = '\0';
  if (length > 0 && line[length - 1] == '\r') line[--length] = '\0';
  CopyText(document.preferenceText, line);
  SetItemTextByNumber(shell.preferencesDialog, kTextItem, document.preferenceText);
  for (const OptionFlag& flag : kOptionFlags) {
    if (document.preferenceFlags[flag.byte] == 0) continue;
    *FlagOfByte(flag.byte) = 1;
    SetOptionCheck(flag.menuItem, true);
  }
  std::fclose(file);
}

// ---- the dialog --------------------------------------------------------------

void DoPreferences() {
  DlogRecord* dialog = shell.preferencesDialog;
  uint8_t keptBytes[kPreferenceFlagCount];
  std::memcpy(keptBytes, document.preferenceFlags, sizeof keptBytes);
  for (const CheckBox& box : kCheckBoxes)
    SetItemValue(dialog, box.item, document.preferenceFlags[box.byte]);
  char keptText[kItemReadSize];
  GetItemTextByNumber(dialog, kTextItem, keptText);
  OpenDialog(dialog);
  for (;;) {
    int16_t item = 0;
    RunModalDialog(nullptr, &item);
    if (item == 1) {
      GetItemTextByNumber(dialog, kTextItem, document.preferenceText);
      for (const OptionFlag& flag : kOptionFlags) {
        uint8_t value = document.preferenceFlags[flag.byte];
        *FlagOfByte(flag.byte) = value;
        SetOptionCheck(flag.menuItem, value != 0);
      }
      break;
    }
    if (item == 2) {
      std::memcpy(document.preferenceFlags, keptBytes, sizeof keptBytes);
      SetItemTextByNumber(dialog, kTextItem, keptText);
      break;
    }
    for (const CheckBox& box : kCheckBoxes) {
      if (box.item != item) continue;
      uint8_t& byte = document.preferenceFlags[box.byte];
      byte = byte == 0 ? 1 : 0;
      SetItemValue(dialog, box.item, byte);
    }
  }
  DismissWindow(dialog);
}

// ---- writing -----------------------------------------------------------------

void SavePreferences() {
  // A new file beside the old one, renamed over it once it is complete, so
  // that a failed write never leaves half a file.
  char temporary[1024];
  int needed = std::snprintf(temporary, sizeof temporary, "%s.tmp", PreferencesPath());
  GetItemTextByNumber(shell.preferencesDialog, kTextItem, document.preferenceText);
  bool fits = needed > 0 && static_cast<size_t>(needed) < sizeof temporary;
  std::FILE* file = fits ? std::fopen(temporary, "wb") : nullptr;
  bool written = file != nullptr;
  if (file != nullptr) {
    for (int i = 0; i < kPreferenceFlagCount; ++i)
      written = written && std::fprintf(file, "%d", document.preferenceFlags[i]) > 0;
    written = written && std::fprintf(file, "\r\n%s\r\n", document.preferenceText) > 0;
    written = std::fclose(file) == 0 && written;
    written = written && std::rename(temporary, PreferencesPath()) == 0;
    if (!written) std::remove(temporary);
  }
  if (written) FileWritten(PreferencesPath());
  if (!written) ReportError(10, "SavePreferences");
}

// ---- check marks -------------------------------------------------------------

int ToggleMenuFlag(Menu* menu, int flag, int item) {
  if (flag != 0) {
    SetMenuItemCheck(menu, item, false);
    return 0;
  }
  SetMenuItemCheck(menu, item, true);
  return 1;
}
