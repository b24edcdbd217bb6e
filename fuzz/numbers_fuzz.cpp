// The number parsers and the one-line editor on any bytes. The first byte
// picks a number field of the program's dialogs, the bytes up to the first
// line end are its text, the rest are typed into it as keys (0 and the next
// byte are an extended key). Every scan moves forward within the text; the
// edited field keeps within its item; the value read back keeps within the
// field's limits and reads again from its shown text as the same number.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "engine/document.h"
#include "fuzz/fuzz_support.h"
#include "platform/display.h"
#include "platform/fatal.h"
#include "shell/shell.h"
#include "toolkit/dialogs/dialog_items.h"
#include "toolkit/dialogs/dialog_manager.h"
#include "toolkit/graphics/text.h"

namespace {

// A number field as the program reads it back.
struct NumberField {
  DlogRecord* ShellState::*dialog;
  int item;
  bool integer;
  float lower, upper;
};
const NumberField kFields[] = {
    {&ShellState::controlDialog, 5, true, 0, kMaxLevel},         // level
    {&ShellState::controlDialog, 10, false, 0.0f, 360.0f},       // turn angle
    {&ShellState::numberDialog, 3, false, 0.0f, 10000.0f},       // divisors
    {&ShellState::zoomDialog, 3, false, kMinZoom, kMaxZoom},     // zoom
    {&ShellState::startPositionDialog, 3, true, -10000, 10000},  // start x
};
constexpr int kFieldCount = sizeof kFields / sizeof kFields[0];

// The keys still to be typed, fed to the key queue as it empties.
struct KeyFeed {
  const uint8_t* next;
  const uint8_t* end;
};
KeyFeed keyFeed;

void PumpKeyFeed() {
  InputRecord& input = display.input;
  while (keyFeed.next < keyFeed.end && input.keyCount < kKeyQueueSize) {
    uint8_t first = *keyFeed.next++;
    uint8_t second = 0;
    if (first == 0 && keyFeed.next < keyFeed.end) second = *keyFeed.next++;
    PushKey(first, second, 0);
  }
}
bool OpenKeyFeed() {
  return true;
}
void PresentKeyFeed() {}
void WaitKeyFeed(int) {
  PumpKeyFeed();
  if (keyFeed.next >= keyFeed.end && display.input.keyCount == 0)
    display.input.closeRequested = true;
}
void CloseKeyFeed() {}
void PointerKeyFeed(bool) {}
const DisplayBackend keyFeedBackend = {"key feed",  OpenKeyFeed,  PresentKeyFeed, PumpKeyFeed,
                                       WaitKeyFeed, CloseKeyFeed, PointerKeyFeed};

// Scans text from its start again and again as a dialog's reader would,
// each scan moving on through the text.
void ScanWholeText(const char* text) {
  const int length = static_cast<int>(std::strlen(text));
  for (int position = 0; position < length;) {
    int before = position;
    int16_t integer = 0;
    int error = 0;
    ParseInt(text, &position, &integer, &error);
    TARVO_CHECK(position >= before && position <= length, "ParseInt left the text");
    if (position == before) break;
  }
  for (int position = 0; position < length;) {
    int before = position;
    float real = 0.0f;
    int error = 0;
    ParseReal(text, &position, &real, &error);
    TARVO_CHECK(position >= before && position <= length, "ParseReal left the text");
    if (position == before || error != 0) break;
  }
}

void EditField(DlogRecord* dialog, int number) {
  DialogItem* item = nullptr;
  Rectangle rect{};
  LookUpDialogItem(dialog, number, nullptr, &item, &rect);
  TARVO_CHECK(item != nullptr && item->kind == kEditField, "the field is not an edit field");
  // Where a press on the field edits it: two pixels inside its frame.
  Rectangle box = rect;
  box.top = static_cast<int16_t>(box.top + 2);
  box.left = static_cast<int16_t>(box.left + 2);
  EditTextInBox(item->text, kItemTextSize, box, dialog->bounds);
  TARVO_CHECK(strnlen(item->text, kItemTextSize) < kItemTextSize, "the edited field overran");
}

void ReadBack(DlogRecord* dialog, const NumberField& field) {
  DialogItem* item = nullptr;
  LookUpDialogItem(dialog, field.item, nullptr, &item, nullptr);
  float value = 0.0f;
  if (field.integer) {
    int16_t integer = 0;
    GetItemInt(dialog, field.item, &integer, static_cast<int>(field.lower),
               static_cast<int>(field.upper));
    value = integer;
  } else {
    GetItemReal(dialog, field.item, &value, field.lower, field.upper);
  }
  TARVO_CHECK(value >= field.lower && value <= field.upper, "a value read back left its limits");
  // What the field shows now must read as the value itself.
  int position = 0;
  float shown = 0.0f;
  int error = 0;
  ParseReal(item->text, &position, &shown, &error);
  TARVO_CHECK(error == 0 && std::fabs(shown - value) <= 0.0005f + 1e-6f * std::fabs(value),
              "the shown value does not read back as the value");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  EnterFuzzFolder();
  StartFuzzProgram();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const NumberField& field = kFields[data[0] % kFieldCount];
  const uint8_t* end = data + size;
  const uint8_t* lineEnd = static_cast<const uint8_t*>(std::memchr(data + 1, '\n', size - 1));
  if (lineEnd == nullptr) lineEnd = end;
  std::string fieldText(reinterpret_cast<const char*>(data + 1), lineEnd - (data + 1));
  ScanWholeText(fieldText.c_str());

  DlogRecord* dialog = shell.*field.dialog;
  SetItemTextByNumber(dialog, field.item, fieldText.c_str());
  keyFeed = KeyFeed{lineEnd < end ? lineEnd + 1 : end, end};
  CloseDisplay();
  UseDisplayBackend(&keyFeedBackend);
  OpenDisplay();
  display.input = InputRecord{};
  EditField(dialog, field.item);
  CloseDisplay();
  UseDisplayBackend(&headlessBackend);
  OpenDisplay();
  display.input = InputRecord{};

  DialogItem* item = nullptr;
  LookUpDialogItem(dialog, field.item, nullptr, &item, nullptr);
  ScanWholeText(item->text);
  ReadBack(dialog, field);
  return 0;
}
