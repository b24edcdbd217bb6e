// Sections: recording, undo and redo, the Edit menu's items.
#include "shell/undo_history.h"

#include <cstring>
#include <string>

#include "engine/drawing_driver.h"
#include "platform/bounded_text.h"
#include "shell/drawing.h"
#include "shell/resource_numbers.h"
#include "shell/shell.h"
#include "shell/startup.h"
#include "toolkit/menus/menu_manager.h"
#include "toolkit/windows/window_manager.h"

UndoState undo;

void ResetUndo() {
  undo = UndoState{};
}

// ---- recording -------------------------------------------------------------------

void StartUndoHistory() {
  undo.entries[0].state = document;
  undo.entries[0].name[0] = '\0';
  undo.entries[0].renamed = false;
  undo.count = 1;
  undo.current = 0;
  undo.actionName[0] = '\0';
  ShowUndoItems();
}

void NameUndoAction(const char* name) {
  CopyText(undo.actionName, name);
}

void EndUndoAction() {
  if (undo.count == 0) {
    StartUndoHistory();
    return;
  }
  UndoEntry& now = undo.entries[undo.current];
  if (SameDocumentContent(now.state, document)) {
    CopyText(now.state.documentFileName, document.documentFileName);
    undo.actionName[0] = '\0';
    return;
  }
  const bool renamed = std::strcmp(now.state.documentFileName, document.documentFileName) != 0;
  // A new step: what could be redone is gone, and past the limit the oldest.
  undo.count = undo.current + 1;
  if (undo.count == kUndoSteps + 1) {
    std::memmove(&undo.entries[0], &undo.entries[1], sizeof(UndoEntry) * kUndoSteps);
    --undo.count;
  }
  UndoEntry& step = undo.entries[undo.count];
  step.renamed = renamed;
  step.state = document;
  CopyText(step.name, undo.actionName[0] != '\0' ? undo.actionName : "Change");
  undo.current = undo.count;
  ++undo.count;
  undo.actionName[0] = '\0';
  ShowUndoItems();
}

bool CanUndo() {
  return undo.count > 0 && undo.current > 0;
}

bool CanRedo() {
  return undo.current + 1 < undo.count;
}

// ---- undo and redo ---------------------------------------------------------------

namespace {

// Puts entry to in place of the current one; step is the step between them.
void MoveTo(int to, const UndoEntry& step) {
  const LSystemDocument& target = undo.entries[to].state;
  const bool named = step.renamed;
  LSystemDocument restored = target;
  // What is not the document's content stays as it is now.
  restored.preferenceFlags[kWindowSizeIndexByte] = document.preferenceFlags[kWindowSizeIndexByte];
  restored.viewAngleStep = document.viewAngleStep;
  restored.zoomStep = document.zoomStep;
  restored.autoRedraw = document.autoRedraw;
  restored.stepMode = document.stepMode;
  restored.hideAxes = document.hideAxes;
  restored.hideStartMarker = document.hideStartMarker;
  restored.exportActive = document.exportActive;
  CopyText(restored.objectFileName, document.objectFileName);
  if (!named) CopyText(restored.documentFileName, document.documentFileName);
  document = restored;
  undo.current = to;
  if (drawing.drawingWindow != nullptr && named) {
    DrawWindowTitle(*drawing.drawingWindow, document.documentFileName);
  }
  if (shell.controlDialog != nullptr) ShowControlValues();
  if (document.autoRedraw != 0 && drawing.drawingWindow != nullptr) DrawDocument();
  // The entry is the document as it now stands, read back from the screen.
  undo.entries[undo.current].state = document;
  ShowUndoItems();
}

}  // namespace

void UndoDocumentStep() {
  if (!CanUndo()) return;
  MoveTo(undo.current - 1, undo.entries[undo.current]);
}

void RedoDocumentStep() {
  if (!CanRedo()) return;
  MoveTo(undo.current + 1, undo.entries[undo.current + 1]);
}

// ---- the Edit menu's items -------------------------------------------------------

namespace {

// "Undo (Ctrl Z)" with the step's name after the first word: "Undo Level
// (Ctrl Z)"; the name is shortened where the item would be too long.
void ShowItem(int item, const char* resourceText, const char* stepName, bool enabled) {
  const std::string text = resourceText;
  const size_t keyAt = text.find(" (");
  std::string verb = text.substr(0, keyAt);
  std::string key = keyAt == std::string::npos ? "" : text.substr(keyAt);
  std::string name = stepName;
  const size_t room = kMenuTextSize - 1;
  if (!name.empty()) {
    const size_t used = verb.size() + 1 + key.size();
    if (used >= room) name.clear();
    if (name.size() > room - used) name.resize(room - used);
  }
  std::string shown = name.empty() ? verb + key : verb + " " + name + key;
  MenuItem* menuItem = FindMenuItem(shell.editMenu, item);
  CopyText(menuItem->text, shown.c_str());
  menuItem->enabled = enabled ? 1 : 0;
}

}  // namespace

void ShowUndoItems() {
  if (shell.editMenu == nullptr) return;
  if (undo.undoItemText[0] == '\0') {
    CopyMenuItemText(shell.editMenu, kUndoItem, undo.undoItemText);
    CopyMenuItemText(shell.editMenu, kRedoItem, undo.redoItemText);
  }
  ShowItem(kUndoItem, undo.undoItemText, CanUndo() ? undo.entries[undo.current].name : "",
           CanUndo());
  ShowItem(kRedoItem, undo.redoItemText, CanRedo() ? undo.entries[undo.current + 1].name : "",
           CanRedo());
}
