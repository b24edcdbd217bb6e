// Sections: dialogs, item access, formats.
#include "toolkit/dialogs/dialog_items.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/bounded_text.h"
#include "platform/fatal.h"
#include "toolkit/dialogs/dialog_manager.h"
#include "toolkit/graphics/events.h"
#include "toolkit/windows/window_manager.h"

// Gives callers dialog handling by item number on top of the dialog manager. The helpers find an
// item through its dialog's item list, then read, clamp or replace its text or value, and redraw
// it if its dialog is visible. Numbers pass through one shared format buffer, so a formatted
// result lasts only until the next format call.
DialogItemsState dialogItems;

void ResetDialogItems() {
  dialogItems = DialogItemsState{};
}

// ---- dialogs -----------------------------------------------------------------

DlogRecord* GetDialogByNumber(int number) {
  DlogRecord* dialog = FindDialog(number);
  if (dialog == nullptr) {
    char message[96];
    std::snprintf(message, sizeof message,
                  "Error: Dialog not found in resource file - Dialog #%d\n", number);
    EndWithMessage(message, 1);
  }
  return dialog;
}

// DrawDialogItems also records this dialog as the current one, which is where RunModalDialog finds
// it, since it takes no dialog argument.
void OpenDialog(DlogRecord* dialog) {
  CentreDialog(dialog);
  PresentWindow(dialog);
  DrawDialogItems(dialog);
  ActivateFirstField(dialog);
  // Item rectangles are relative to the dialog, so its port must be current before the outline is
  // framed.
  SetCurrentPort(dialog);
  OutlineDefaultButton(dialog);
}

// Halves the space left over: a 200-wide dialog on a 640-wide screen starts at 220.
void CentreDialog(DlogRecord* dialog) {
  const Rectangle& screenArea = port.screenBounds;
  int width = dialog->bounds.right - dialog->bounds.left;
  int height = dialog->bounds.bottom - dialog->bounds.top;
  int screenWidth = screenArea.right - screenArea.left;
  int screenHeight = screenArea.bottom - screenArea.top;
  MoveWindowTo(dialog, (screenWidth - width) / 2, (screenHeight - height) / 2);
}

void OutlineDefaultButton(DlogRecord* dialog) {
  Rectangle rect{};
  LookUpDialogItem(dialog, 1, nullptr, nullptr, &rect);
  GrowRectangle(rect, -4, -4);
  FrameRoundRectangle(rect, 16, 16);
}

// Return arrives as item 1, Escape or a close request as item 2. A press on another item also ends
// RunModalDialog, so the loop starts it again.
bool RunOkCancelDialog(DlogRecord* dialog) {
  OpenDialog(dialog);
  int16_t item = 0;
  do {
    RunModalDialog(nullptr, &item);
  } while (item != 1 && item != 2);
  DismissWindow(dialog);
  return item == 1;
}

// ---- item access -------------------------------------------------------------

namespace {

// The lookup ends the program if the list or item is missing, and takes numbers below 1 as 1.
DialogItem& ItemOf(DlogRecord* dialog, int number) {
  DialogItem* item = nullptr;
  LookUpDialogItem(dialog, number, nullptr, &item, nullptr);
  return *item;
}

// A text without a digit holds no number at all.
bool HoldsDigit(const char* s) {
  for (; *s != '\0'; ++s) {
    if (*s >= '0' && *s <= '9') return true;
  }
  return false;
}

}  // namespace

void SetItemTextByNumber(DlogRecord* dialog, int number, const char* newText) {
  SetItemText(ItemOf(dialog, number), newText);
}

void GetItemTextByNumber(DlogRecord* dialog, int number, char destination[kItemReadSize]) {
  GetItemText(ItemOf(dialog, number), destination, kItemReadSize);
}

// Changes this one item only; other radio buttons keep their values, so the caller must clear
// them.
void SetItemValue(DlogRecord* dialog, int number, int value) {
  DialogItem& item = ItemOf(dialog, number);
  item.value = value != 0 ? 1 : 0;
  DlogRecord* shown = VisibleDialogShowing(item);
  bool toggles = item.kind >= kCheckBox && item.kind <= kRadioButton + 1;
  if (shown != nullptr && toggles) {
    HideMouseCursor();
    DrawDialogItem(*shown, item);
    ShowMouseCursor();
  }
}

// With limits 1 and 50, "75" stores 50, rewrites the field as " 50" and returns true. Both limits
// must fit in int16_t, because the held value is narrowed to it.
bool GetItemInt(DlogRecord* dialog, int number, int16_t* destination, int lower, int upper) {
  char read[kItemReadSize];
  GetItemText(ItemOf(dialog, number), read, sizeof read);
  int position = 0;
  int16_t value = 0;
  int error = 0;
  ParseInt(read, &position, &value, &error);
  const bool isNumber = HoldsDigit(read);
  // Letters alone leave the value as it was.
  if (!isNumber && destination != nullptr) value = *destination;
  int held = value;
  if (held < lower) held = lower;
  if (held > upper) held = upper;
  if (destination != nullptr) {
    *destination = static_cast<int16_t>(held);
  } else {
    std::fputs("Major error\n\n\n", stdout);
  }
  // SetItemText copies the string into the item, so the shared buffer may be reused afterwards.
  SetItemTextByNumber(dialog, number, FormatInt(static_cast<int16_t>(held)));
  return isNumber;
}

bool GetItemReal(DlogRecord* dialog, int number, float* destination, float lower, float upper) {
  char read[kItemReadSize];
  GetItemText(ItemOf(dialog, number), read, sizeof read);
  int position = 0;
  float value = 0;
  int error = 0;
  ParseReal(read, &position, &value, &error);
  const bool isNumber = HoldsDigit(read);
  if (!isNumber && destination != nullptr) value = *destination;
  // Written as a negation so that a NaN, which fails every comparison, also becomes lower.
  if (!(value >= lower)) value = lower;
  if (value > upper) value = upper;
  if (destination != nullptr) *destination = value;
  // The field shows three decimals while the destination keeps the full value: 0.12345 is shown as
  // 0.123.
  SetItemTextByNumber(dialog, number, FormatReal(value));
  return isNumber;
}

// ---- formats -----------------------------------------------------------------

const char* FormatInt(int16_t value) {
  std::snprintf(dialogItems.format, sizeof dialogItems.format, "%3d", value);
  return dialogItems.format;
}

const char* FormatReal(float value) {
  std::snprintf(dialogItems.format, sizeof dialogItems.format, "%7.3f", value);
  return dialogItems.format;
}

bool SpaceBarPressed() {
  char key = 0;
  ReadKeyIfAny(key);
  return TestKeyCode(key, 54);
}
