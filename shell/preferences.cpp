// Sections: the file's place, reading, the dialog, writing, check marks.
#include "shell/preferences.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "engine/document.h"
#include "platform/bounded_text.h"
#include "platform/directory.h"
#include "platform/file_replace.h"
#include "platform/program_places.h"
#include "platform/text_reader.h"
#include "shell/alerts.h"
#include "shell/resource_numbers.h"
#include "shell/shell.h"
#include "toolkit/dialogs/dialog_items.h"
#include "toolkit/dialogs/dialog_manager.h"
#include "toolkit/menus/menu_manager.h"
#include "toolkit/windows/window_manager.h"

namespace {

constexpr int kTextItem = 4;
constexpr int kLineTwoLimit = 80;  // characters of line 2 read, its line end included

// Option flag, its preference byte and its item of the Options menu.
struct OptionFlag {
  int byte;
  int menuItem;
};
constexpr OptionFlag kOptionFlags[] = {
    {4, kAutoRepeatItem}, {5, kAutoRedrawItem}, {6, kStepModeItem}};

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

// Check boxes of dialog 403 and the bytes they stand for. Bytes 0 to 2
// have no effect anywhere: the dialog keeps them as stored and does not
// show them (items 3, 6 and 7 are blank).
struct CheckBox {
  int item;
  int byte;
};
constexpr CheckBox kCheckBoxes[] = {{8, 4}, {9, 5}, {10, 6}};

}  // namespace

// ---- the file's place --------------------------------------------------------

std::string PreferencesPath() {
  // Beside the program (or in the user's folder when installed), whatever
  // folder a file dialog moved to.
  return UserFilePath("Tarvo.Prf");
}

// ---- reading -----------------------------------------------------------------

namespace {

// Line 1 is ten digits and line 2 a short text: a file that has not given
// both within this many characters is no preferences file.
constexpr size_t kPreferencesReadLimit = 64 * 1024;

}  // namespace

void InitPreferences() {
  SetStartPreferences();
  SetItemTextByNumber(shell.preferencesDialog, kTextItem, document.preferenceText);
  std::FILE* file = std::fopen(PreferencesPath().c_str(), "rb");
  // A new user of an installed program starts with the shipped preferences.
  if (file == nullptr && programPlaces.installed) {
    file = std::fopen(DataFilePath("Tarvo.Prf").c_str(), "rb");
  }
  if (file == nullptr) {
    ReportError(kPreferencesNotFoundError, "InitPreferences");
    return;
  }
  TextReader reader = MakeTextReader(file, kPreferencesReadLimit);
  // One digit a byte; anything else, a line end or the end of the file gives 0.
  uint8_t bytes[kPreferenceFlagCount];
  for (uint8_t& byte : bytes) {
    int c = ReadTextCharacter(reader);
    byte = c >= '0' && c <= '9' ? static_cast<uint8_t>(c - '0') : 0;
  }
  SkipTextLine(reader);
  char line[kLineTwoLimit + 1] = {};
  int length = 0;
  while (length < kLineTwoLimit) {
    int c = ReadTextCharacter(reader);
    if (c == EOF) break;
    line[length++] = static_cast<char>(c);
    if (c == '\n') break;
  }
  bool damaged = reader.overLimit || std::ferror(file);
  std::fclose(file);
  if (damaged) {
    // As without a file: bytes 0 and the start text.
    ReportError(kPreferencesNotFoundError, "InitPreferences");
    return;
  }
  std::memcpy(document.preferenceFlags, bytes, sizeof bytes);
  if (length > 0 && line[length - 1] == '\n') line[--length] = '\0';
  if (length > 0 && line[length - 1] == '\r') line[--length] = '\0';
  CopyText(document.preferenceText, line);
  SetItemTextByNumber(shell.preferencesDialog, kTextItem, document.preferenceText);
  for (const OptionFlag& flag : kOptionFlags) {
    if (document.preferenceFlags[flag.byte] == 0) continue;
    *FlagOfByte(flag.byte) = 1;
    SetOptionCheck(flag.menuItem, true);
  }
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

bool WritePreferences() {
  // A new file beside the old one (or a link's target), renamed over it
  // once it is complete, so that a failed write never leaves half a file.
  GetItemTextByNumber(shell.preferencesDialog, kTextItem, document.preferenceText);
  auto write = [](std::FILE* file) {
    for (uint8_t byte : document.preferenceFlags) {
      if (std::fprintf(file, "%d", byte) < 0) return false;
    }
    return std::fprintf(file, "\r\n%s\r\n", document.preferenceText) >= 0;
  };
  return MakeUserFolder(nullptr) && ReplaceFile(PreferencesPath().c_str(), write, nullptr);
}

void SavePreferences() {
  if (!WritePreferences())
    ReportError(kPreferencesNotSavedError, "SavePreferences", FileErrorText(errno));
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
