#include "tests/support/shell_fixture.h"

#include <string>

#include "engine/document.h"
#include "program/record_resets.h"
#include "shell/drawing.h"
#include "shell/shell.h"
#include "shell/startup.h"
#include "tests/support/input_steps.h"
#include "tests/support/user_steps.h"
#include "toolkit/dialogs/dialog_items.h"
#include "toolkit/dialogs/dialog_manager.h"
#include "toolkit/graphics/port.h"
#include "toolkit/windows/window_manager.h"

void ShellTest::SetUp() {
  StartToolkit();
  // The program's start-up from its resource file on, without the screen,
  // the fonts (the toolkit fixture registered them), the preferences and
  // the first drawing.
  LoadResourceFileFrom(TARVO_SOURCE_DIR "/data/XResource");
  StartDialogManager();
  LoadDialogs();
  OpenDrawingWindow();
  SetUpMenus();
  PresentWindow(shell.drawingWindow);
  ShowControlWindow();
  ShowControlValues();
}

void ShellTest::ResetRecords() {
  ResetProgram();
}

ShellTest::Spot ShellTest::ItemSpot(DlogRecord* dialog, int item) {
  Rectangle rect{};
  LookUpDialogItem(dialog, item, nullptr, nullptr, &rect);
  return {dialog->bounds.left + (rect.left + rect.right) / 2,
          dialog->bounds.top + (rect.top + rect.bottom) / 2};
}

std::vector<ScriptStep> ShellTest::Click(DlogRecord* dialog, int item, uint32_t at) {
  Spot spot = ItemSpot(dialog, item);
  return {PressAt(at, spot.h, spot.v), ReleaseAt(at + 1, spot.h, spot.v)};
}

std::vector<ScriptStep> ShellTest::Click(DlogRecord* dialog, const char* text, uint32_t at) {
  return Click(dialog, DialogItemNumber(dialog, text), at);
}

std::string ShellTest::ItemText(DlogRecord* dialog, int item) {
  DialogItem* record = nullptr;
  LookUpDialogItem(dialog, item, nullptr, &record, nullptr);
  return record->text;
}
