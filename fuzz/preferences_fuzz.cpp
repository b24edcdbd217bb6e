// The preferences reader on any bytes, as start-up reads "Tarvo.Prf": the
// flags stay single digits, the text stays within its field, the option
// check marks follow their flags, and what is saved reads back the same.
#include <cstdint>
#include <cstring>

#include "engine/document.h"
#include "fuzz/fuzz_support.h"
#include "shell/preferences.h"
#include "shell/shell.h"
#include "toolkit/menus/menu_manager.h"

namespace {

LSystemDocument startDocument;  // the document as the program starts with it

// Bytes 4, 5 and 6 and their items of the options menu.
struct OptionItem {
  int byte;
  int item;
};
constexpr OptionItem kOptionItems[] = {{4, 4}, {5, 5}, {6, 6}};

void StartState() {
  document = startDocument;
  shell.autoRepeat = 0;
  for (const OptionItem& option : kOptionItems)
    SetMenuItemCheck(shell.optionsMenu, option.item, false);
}

void CheckWithinLimits() {
  for (uint8_t flag : document.preferenceFlags)
    TARVO_CHECK(flag <= 9, "a preference byte is not one digit");
  TARVO_CHECK(strnlen(document.preferenceText, kPreferenceTextSize) < kPreferenceTextSize,
              "the preference text is not terminated");
  for (const OptionItem& option : kOptionItems) {
    bool checked = FindMenuItem(shell.optionsMenu, option.item)->checked != 0;
    TARVO_CHECK(checked == (document.preferenceFlags[option.byte] != 0),
                "an option's check mark does not follow its preference byte");
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  EnterFuzzFolder();
  StartFuzzProgram();
  startDocument = document;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  StartState();
  WriteFuzzFile("Tarvo.Prf", data, size);
  InitPreferences();
  CheckWithinLimits();

  SavePreferences();
  uint8_t savedFlags[kPreferenceFlagCount];
  std::memcpy(savedFlags, document.preferenceFlags, sizeof savedFlags);
  char savedText[kPreferenceTextSize];
  std::memcpy(savedText, document.preferenceText, sizeof savedText);
  StartState();
  InitPreferences();
  CheckWithinLimits();
  TARVO_CHECK(std::memcmp(savedFlags, document.preferenceFlags, sizeof savedFlags) == 0,
              "saved and read back, the preference bytes differ");
  TARVO_CHECK(std::strcmp(savedText, document.preferenceText) == 0,
              "saved and read back, the preference text differs");
  return 0;
}
