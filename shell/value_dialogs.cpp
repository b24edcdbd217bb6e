// Sections: string and number entry, the settings dialogs' shared loop, the
// settings dialogs, the save level.
#include "shell/value_dialogs.h"

#include "engine/document.h"
#include "platform/bounded_text.h"
#include "platform/display.h"
#include "shell/drawing.h"
#include "shell/resource_numbers.h"
#include "shell/shell.h"
#include "toolkit/dialogs/dialog_items.h"
#include "toolkit/dialogs/dialog_manager.h"
#include "toolkit/graphics/events.h"
#include "toolkit/windows/window_manager.h"

namespace {

// The dialogs' own factors, kept as the program has always shown angles
// with them: 57.295827 is a little more than a radian's 57.2957795 degrees,
// and not the inverse of 0.017453292 (the turtle's degree), so that what a
// dialog shows, and what a confirmed dialog writes back, stays digit for
// digit as before. The object export converts with the exact factor.
constexpr double kDegreesPerRadian = 57.295827;
constexpr double kRadiansPerDegree = 0.017453292;

template <typename T>
T Held(T value, T lower, T upper) {
  if (value < lower) return lower;
  if (value > upper) return upper;
  return value;
}

// Integer fields are 16-bit; the sum is formed wide so that it cannot wrap.
int16_t StepInt(int16_t value, int step, int lower, int upper) {
  return static_cast<int16_t>(Held(value + step, lower, upper));
}

void ShowReal(DlogRecord* dialog, int item, double value) {
  SetItemTextByNumber(dialog, item, FormatReal(static_cast<float>(value)));
}

void ShowInt(DlogRecord* dialog, int item, int16_t value) {
  SetItemTextByNumber(dialog, item, FormatInt(value));
}

// The loop every settings dialog runs: step(item) answers whether item was
// one of its step buttons, readBack() reads every field on confirmation and
// restore() puts the kept copies back on cancel.
template <typename Step, typename ReadBack, typename Restore>
void RunSettingsDialog(DlogRecord* dialog, Step step, ReadBack readBack, Restore restore) {
  OpenDialog(dialog);
  bool confirmed = false;
  for (;;) {
    int16_t item = 0;
    RunModalDialog(nullptr, &item);
    if (item == 1) {
      readBack();
      confirmed = true;
      break;
    }
    if (item == 2) {
      restore();
      break;
    }
    step(item);
  }
  DismissWindow(dialog);
  if (document.autoRedraw == 1 && confirmed) DrawDocument();
}

// The view angles' step, held to 0..360 degrees.
void StepAngle(double* angle, double step) {
  *angle = Held(*angle + step, 0.0, kFullTurn);
}

// A field without a number keeps the angle it had, exactly.
void ReadAngle(DlogRecord* dialog, int item, double* angle) {
  float degrees = static_cast<float>(*angle * kDegreesPerRadian);
  if (GetItemReal(dialog, item, &degrees, 0.0f, 360.0f)) *angle = degrees * kRadiansPerDegree;
}

}  // namespace

void TurnViewAngle(double* angle, double step) {
  // One correction only: a step is always smaller than a full turn.
  *angle += step;
  if (*angle > kFullTurn) *angle -= kFullTurn;
  if (*angle < 0.0) *angle += kFullTurn;
}

// ---- string and number entry -------------------------------------------------

bool EnterString(const char* prompt, char text[kRuleSlotSize]) {
  DlogRecord* dialog = shell.stringDialog;
  SetItemTextByNumber(dialog, kEntryPrompt, prompt);
  SetItemTextByNumber(dialog, kEntryField, text);
  // The field takes as much as a rule slot holds.
  SetItemEditLimit(dialog, kEntryField, kMaxRuleLength);
  if (!RunOkCancelDialog(dialog)) return false;
  // The item itself, not the 79-character reader: a rule slot holds 127.
  DialogItem* field = nullptr;
  LookUpDialogItem(dialog, kEntryField, nullptr, &field, nullptr);
  CopyBoundedText(text, kRuleSlotSize, field->text);
  return true;
}

bool EnterNumber(const char* prompt, float* value) {
  DlogRecord* dialog = shell.numberDialog;
  SetItemTextByNumber(dialog, kEntryPrompt, prompt);
  SetItemTextByNumber(dialog, kEntryField, FormatReal(*value));
  if (!RunOkCancelDialog(dialog)) return false;
  GetItemReal(dialog, kEntryField, value, 0.0f, 10000.0f);
  return true;
}

// ---- the settings dialogs ----------------------------------------------------

void DoViewAnglesDialog() {
  DlogRecord* dialog = shell.viewAnglesDialog;
  LSystemDocument& d = document;
  double* fields[] = {&d.viewAngleY, &d.viewAngleX, &d.viewAngleZ, &d.viewAngleStep};
  const int items[] = {kViewAngleYField, kViewAngleXField, kViewAngleZField, kViewAngleStepField};
  double kept[4];
  for (int i = 0; i < 4; ++i) {
    ShowReal(dialog, items[i], *fields[i] * kDegreesPerRadian);
    kept[i] = *fields[i];
  }
  auto step = [&](int item) {
    // The down buttons decrease and the up buttons increase the fields in
    // table order.
    int index = -1;
    double sign = 0.0;
    if (item >= kFirstAngleDownButton && item < kFirstAngleDownButton + 4) {
      index = item - kFirstAngleDownButton;
      sign = -1.0;
    } else if (item >= kFirstAngleUpButton && item < kFirstAngleUpButton + 4) {
      index = item - kFirstAngleUpButton;
      sign = 1.0;
    }
    if (index < 0) return;
    // The angles wrap round as the control window's pad turns them.
    if (index == 3) {
      StepAngle(fields[index], sign * kRadiansPerDegree);
    } else {
      TurnViewAngle(fields[index], sign * d.viewAngleStep);
    }
    ShowReal(dialog, items[index], *fields[index] * kDegreesPerRadian);
  };
  auto readBack = [&] {
    for (int i = 0; i < 4; ++i)
      ReadAngle(dialog, items[i], fields[i]);
  };
  auto restore = [&] {
    for (int i = 0; i < 4; ++i)
      *fields[i] = kept[i];
  };
  RunSettingsDialog(dialog, step, readBack, restore);
}

void DoZoomDialog() {
  DlogRecord* dialog = shell.zoomDialog;
  LSystemDocument& d = document;
  ShowReal(dialog, kZoomField, d.zoom);
  ShowReal(dialog, kZoomStepField, d.zoomStep);
  const float keptZoom = d.zoom;
  const float keptStep = d.zoomStep;
  auto step = [&](int item) {
    switch (item) {
      case kZoomDownButton:
        d.zoom = Held(d.zoom - d.zoomStep, kMinZoom, kMaxZoom);
        ShowReal(dialog, kZoomField, d.zoom);
        break;
      case kZoomUpButton:
        d.zoom = Held(d.zoom + d.zoomStep, kMinZoom, kMaxZoom);
        ShowReal(dialog, kZoomField, d.zoom);
        break;
      case kZoomStepDownButton:
        d.zoomStep = Held(d.zoomStep - 10.0f, 0.0f, 200.0f);
        ShowReal(dialog, kZoomStepField, d.zoomStep);
        break;
      case kZoomStepUpButton:
        d.zoomStep = Held(d.zoomStep + 10.0f, 0.0f, 200.0f);
        ShowReal(dialog, kZoomStepField, d.zoomStep);
        break;
      default:
        break;
    }
  };
  auto readBack = [&] {
    GetItemReal(dialog, kZoomField, &d.zoom, kMinZoom, kMaxZoom);
    GetItemReal(dialog, kZoomStepField, &d.zoomStep, 0.0f, 200.0f);
  };
  auto restore = [&] {
    d.zoom = keptZoom;
    d.zoomStep = keptStep;
  };
  RunSettingsDialog(dialog, step, readBack, restore);
}

namespace {

// Three integer fields, each with a decrease and an increase button.
struct IntField {
  int16_t* value;
  int item;
  int decrease;
  int increase;
};

void RunIntFieldsDialog(DlogRecord* dialog, IntField (&fields)[3], int stepSize, int lower,
                        int upper) {
  int16_t kept[3];
  for (int i = 0; i < 3; ++i) {
    ShowInt(dialog, fields[i].item, *fields[i].value);
    kept[i] = *fields[i].value;
  }
  auto step = [&](int item) {
    for (IntField& field : fields) {
      int change = item == field.decrease ? -stepSize : (item == field.increase ? stepSize : 0);
      if (change == 0) continue;
      *field.value = StepInt(*field.value, change, lower, upper);
      ShowInt(dialog, field.item, *field.value);
    }
  };
  auto readBack = [&] {
    for (IntField& field : fields)
      GetItemInt(dialog, field.item, field.value, lower, upper);
  };
  auto restore = [&] {
    for (int i = 0; i < 3; ++i)
      *fields[i].value = kept[i];
  };
  RunSettingsDialog(dialog, step, readBack, restore);
}

}  // namespace

void DoStartPositionDialog() {
  IntField fields[3] = {{&document.startX, kStartXField, kStartXDownButton, kStartXUpButton},
                        {&document.startY, kStartYField, kStartYDownButton, kStartYUpButton},
                        {&document.startZ, kStartZField, kStartZDownButton, kStartZUpButton}};
  RunIntFieldsDialog(shell.startPositionDialog, fields, 10, -10000, 10000);
}

void DoStartHeadingsDialog() {
  // The buttons are not in field order.
  IntField fields[3] = {
      {&document.startHeadingXZ, kHeadingXZField, kHeadingXZDownButton, kHeadingXZUpButton},
      {&document.startHeadingYZ, kHeadingYZField, kHeadingYZDownButton, kHeadingYZUpButton},
      {&document.startHeadingXY, kHeadingXYField, kHeadingXYDownButton, kHeadingXYUpButton}};
  RunIntFieldsDialog(shell.startHeadingsDialog, fields, 15, 0, 360);
}

void DoStepLengthDialog() {
  DlogRecord* dialog = shell.stepLengthDialog;
  float& length = document.stepLength;
  ShowReal(dialog, kStepLengthField, length);
  const float kept = length;  // the whole value: a cancel must not cut 12.5 to 12
  auto step = [&](int item) {
    if (item != kStepLengthDownButton && item != kStepLengthUpButton) return;
    length = Held(length + (item == kStepLengthDownButton ? -10.0f : 10.0f), 0.0f, 10000.0f);
    ShowReal(dialog, kStepLengthField, length);
  };
  auto readBack = [&] { GetItemReal(dialog, kStepLengthField, &length, 0.0f, 10000.0f); };
  auto restore = [&] { length = kept; };
  RunSettingsDialog(dialog, step, readBack, restore);
}

// ---- the save level ----------------------------------------------------------

int16_t ChooseSaveLevel(int16_t level) {
  DlogRecord* dialog = shell.saveLevelDialog;
  ShowInt(dialog, kSaveLevelField, level);
  OpenDialog(dialog);
  for (;;) {
    int16_t item = 0;
    RunModalDialog(nullptr, &item);
    // A close request answers as item 2, the field here: it confirms the
    // level shown and is left for the main loop.
    if (item == kSaveLevelOkButton || CloseRequested()) {
      GetItemInt(dialog, kSaveLevelField, &level, 0, kMaxLevel);
      break;
    }
    if (item == kSaveLevelDownButton || item == kSaveLevelUpButton) {
      // No upper limit but the field's own 16 bits.
      level = StepInt(level, item == kSaveLevelDownButton ? -1 : 1, 0, INT16_MAX);
      ShowInt(dialog, kSaveLevelField, level);
    }
  }
  DismissWindow(dialog);
  return level;
}
