// Sections: dialogs, item access, formats, parsers.
#include "toolkit/dialogs/dialog_items.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/document.h"
#include "platform/bounded_text.h"
#include "platform/fatal.h"
#include "toolkit/dialogs/dialog_manager.h"
#include "toolkit/graphics/events.h"
#include "toolkit/windows/window_manager.h"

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

void OpenDialog(DlogRecord* dialog) {
  CentreDialog(dialog);
  PresentWindow(dialog);
  DrawDialogItems(dialog);
  SetCurrentPort(dialog);
  OutlineDefaultButton(dialog);
}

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
  documentClean = 0;
}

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
  SetItemTextByNumber(dialog, number, FormatInt(static_cast<int16_t>(held)));
  documentClean = 0;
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
  if (!(value >= lower)) value = lower;
  if (value > upper) value = upper;
  if (destination != nullptr) *destination = value;
  SetItemTextByNumber(dialog, number, FormatReal(value));
  documentClean = 0;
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

// ---- parsers -----------------------------------------------------------------

void ParseInt(const char* text, int* position, int16_t* destination, int* error) {
  int length = static_cast<int>(std::strlen(text));
  // Digits past the 16-bit range give its limit: 99999 reads as 32767,
  // never as what a wrapped sum would leave.
  constexpr int32_t kBeyond = 32768;
  int32_t value = 0;
  int sign = 1;
  bool seen = false;
  int& p = *position;
  *error = 0;
  for (; p < length; ++p) {
    char c = text[p];
    if (c == '-') {
      sign = -1;
      seen = true;
    } else if (c >= '0' && c <= '9') {
      value = value * 10 + (c - '0');
      if (value > kBeyond) value = kBeyond;
      seen = true;
    } else if (seen) {
      break;
    }
  }
  if (!seen) *error = 1;
  int32_t signedValue = sign < 0 ? -value : value;
  *destination = static_cast<int16_t>(signedValue > INT16_MAX ? INT16_MAX : signedValue);
}

void ParseReal(const char* text, int* position, float* destination, int* error) {
  int length = static_cast<int>(std::strlen(text));
  float value = 0.0f;
  int sign = 1;
  double multiplier = 1.0;
  int exponent = 0;
  int exponentSign = 0;
  bool point = false;
  bool started = false;
  bool signSeen = false;
  int& p = *position;
  *error = 0;
  auto suffix = [&](int digits, int direction, int consumed) {
    exponent = digits;
    exponentSign = direction;
    p += consumed;
  };
  while (p < length) {
    char c = text[p];
    if (c >= '0' && c <= '9') {
      started = true;
      int digit = c - '0';
      if (!point) {
        value = static_cast<float>(static_cast<double>(value) * 10.0 + digit);
      } else {
        multiplier *= 0.1;
        value = static_cast<float>(static_cast<double>(value) + multiplier * digit);
      }
      ++p;
      continue;
    }
    if (c == '+' || c == '-') {
      started = true;
      if (value != 0.0f || signSeen) break;
      sign = c == '-' ? -1 : 1;
      signSeen = true;
      ++p;
      continue;
    }
    if (c == '.') {
      if (point) {
        *error = 1;
        *destination = value;
        return;
      }
      point = true;
      ++p;
      continue;
    }
    if (c == 'E' || c == 'e' || c == 'D' || c == 'd') {
      started = true;
      exponentSign = 1;
      ++p;
      if (p < length && text[p] == '-') {
        exponentSign = -1;
        ++p;
      } else if (p < length && text[p] == '+') {
        ++p;
      }
      int16_t parsed = 0;
      int parseError = 0;
      ParseInt(text, &p, &parsed, &parseError);
      if (parseError != 0) {
        *error = parseError;
        *destination = value;
        return;
      }
      exponent = parsed;
      break;
    }
    bool mega =
        (c == 'M' || c == 'm') && p + 1 < length && (text[p + 1] == 'E' || text[p + 1] == 'e');
    if (c == 'T' || c == 't') {
      suffix(12, 1, 1);
    } else if (c == 'G' || c == 'g') {
      suffix(9, 1, 1);
    } else if (mega) {
      suffix(6, 1, p + 2 < length ? 3 : 2);
    } else if (c == 'K' || c == 'k') {
      suffix(3, 1, 1);
    } else if (c == 'M' || c == 'm') {
      suffix(3, -1, 1);
    } else if (c == 'U' || c == 'u') {
      suffix(6, -1, 1);
    } else if (c == 'N' || c == 'n') {
      suffix(9, -1, 1);
    } else if (c == 'P' || c == 'p') {
      suffix(12, -1, 1);
    } else if (!started) {
      ++p;
      continue;
    } else {
      break;
    }
    break;
  }
  double scaled = static_cast<double>(value) * std::pow(10.0, exponent * exponentSign) * sign;
  *destination = static_cast<float>(scaled);
}

bool SpaceBarPressed() {
  char key = 0;
  ReadKeyIfAny(key);
  return TestKeyCode(key, 54);
}
