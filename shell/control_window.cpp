// Sections: single changes, the item handler.
#include "shell/control_window.h"

#include "engine/document.h"
#include "shell/drawing.h"
#include "shell/resource_numbers.h"
#include "shell/shell.h"
#include "shell/undo_history.h"
#include "shell/value_dialogs.h"
#include "toolkit/dialogs/dialog_items.h"
#include "toolkit/dialogs/dialog_manager.h"
#include "toolkit/graphics/events.h"
#include "toolkit/graphics/port.h"

namespace {

constexpr uint64_t kFirstRepeatMillis = 400;
constexpr uint64_t kRepeatMillis = 50;

// ---- single changes --------------------------------------------------------------

void StepTurnAngle(float step) {
  float angle = document.turnAngle + step;
  if (angle < 0.0f) angle = 0.0f;
  if (angle > 360.0f) angle = 360.0f;
  document.turnAngle = angle;
  ShowTurnAngle(angle);
}

void ShowLevel() {
  SetItemTextByNumber(shell.controlDialog, kLevelField, FormatInt(document.level));
}

void ChangeInitialString() {
  if (!EnterString("Enter the Initial string", document.ruleTable[kSlotInitial])) return;
  WindowHead* saved = nullptr;
  GetCurrentPort(&saved);
  SetItemTextByNumber(shell.controlDialog, kInitialStringBox, document.ruleTable[kSlotInitial]);
  SetCurrentPort(saved);
}

}  // namespace

// ---- the item handler ------------------------------------------------------------

namespace {

// One step of a button, or the action of another item. True for the
// buttons that step a value, which go on stepping while held.
bool ApplyControlItemOnce(int item) {
  LSystemDocument& d = document;
  const double step = d.viewAngleStep;
  switch (item) {
    case kInitialStringBox:
      ChangeInitialString();
      return false;
    case kLevelDownButton:
      d.level = d.level > 0 ? static_cast<int16_t>(d.level - 1) : int16_t{0};
      ShowLevel();
      break;
    case kLevelUpButton:
      // No limit here; the 16-bit field itself stops the count.
      if (d.level < INT16_MAX) d.level = static_cast<int16_t>(d.level + 1);
      ShowLevel();
      break;
    case kTurnAngleDownButton:
      StepTurnAngle(-1.0f);
      break;
    case kTurnAngleUpButton:
      StepTurnAngle(1.0f);
      break;
    case kRotateRightButton:
      TurnViewAngle(&d.viewAngleY, step);
      break;
    case kRotateLeftButton:
      TurnViewAngle(&d.viewAngleY, -step);
      break;
    case kRotateDownButton:
      TurnViewAngle(&d.viewAngleX, -step);
      break;
    case kRotateUpButton:
      TurnViewAngle(&d.viewAngleX, step);
      break;
    case kZoomInButton:
      d.zoom = d.zoom + d.zoomStep > kMaxZoom ? kMaxZoom : d.zoom + d.zoomStep;
      break;
    case kZoomOutButton:
      d.zoom = d.zoom - d.zoomStep < kMinZoom ? kMinZoom : d.zoom - d.zoomStep;
      break;
    case kRotateLeftDownButton:
      TurnViewAngle(&d.viewAngleY, -step);
      TurnViewAngle(&d.viewAngleX, -step);
      break;
    case kRotateLeftUpButton:
      TurnViewAngle(&d.viewAngleY, -step);
      TurnViewAngle(&d.viewAngleX, step);
      break;
    case kRotateRightUpButton:
      TurnViewAngle(&d.viewAngleY, step);
      TurnViewAngle(&d.viewAngleX, step);
      break;
    case kRotateRightDownButton:
      TurnViewAngle(&d.viewAngleY, step);
      TurnViewAngle(&d.viewAngleX, -step);
      break;
    default:
      return false;  // the labels, the two fields and numbers beyond the list: nothing of their own
  }
  return true;
}

// With auto-repeat, a step button held goes on: the first repeat after
// 0.4 s, then one every 50 ms, until the release.
void RepeatWhileHeld(int item) {
  if (shell.autoRepeat != 1) return;
  uint64_t due = InputClockMillis() + kFirstRepeatMillis;
  while (IsButtonStillDown() && !CloseRequested()) {
    uint64_t now = InputClockMillis();
    if (now >= due) {
      ApplyControlItemOnce(item);
      due += kRepeatMillis;
      continue;
    }
    WaitForInput(static_cast<int>(due - now));
  }
}

// The item's own action, without the redraw rule. Item 1 has no action
// here: it is the drawing itself.
void ApplyControlItem(int item) {
  if (ApplyControlItemOnce(item)) RepeatWhileHeld(item);
}

// The name of the undo step an item's change makes.
const char* StepNameOfItem(int item) {
  switch (item) {
    case kInitialStringBox:
      return "Initial String";
    case kLevelField:
    case kLevelDownButton:
    case kLevelUpButton:
      return "Level";
    case kTurnAngleDownButton:
    case kTurnAngleField:
    case kTurnAngleUpButton:
      return "Turn Angle";
    case kZoomInButton:
    case kZoomOutButton:
      return "Zoom";
    case kDrawButton:
      return "Draw";
    default:
      return "View";
  }
}

// With automatic redraw every item but the level field redraws after its action.
bool RedrawsAfter(int item) {
  return document.autoRedraw == 1 && item != kLevelField;
}

}  // namespace

void HandleControlItem(int item) {
  NameUndoAction(StepNameOfItem(item));
  if (item == kDrawButton) {
    DrawDocument();
    return;
  }
  ApplyControlItem(item);
  if (RedrawsAfter(item)) DrawDocument();
}

bool HandleControlFieldEdit(int item, const EditEnding& ending) {
  NameUndoAction(StepNameOfItem(item));
  bool valueField = item == kLevelField || item == kTurnAngleField;
  // The edited value counts from now on, held to its limits as the field
  // then shows it: a step button pressed next steps from it.
  if (valueField) ReadControlValues();
  ApplyControlItem(item);
  if (!ending.byPress) {
    // A window closing ends the edit as Enter does, but nobody waits for a drawing.
    if (InputEnded()) return false;
    // Return ends the edit and draws, as Return does everywhere else: once.
    if (valueField || RedrawsAfter(item)) DrawDocument();
    return false;
  }
  // The press acts next, and its own action redraws where one is due: a
  // drawing here would first wait for its release and so swallow it.
  return true;
}
