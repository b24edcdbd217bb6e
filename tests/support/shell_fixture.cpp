#include "tests/support/shell_fixture.h"

#include <string>

#include "engine/document.h"
#include "engine/drawing_driver.h"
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
  PresentWindow(drawing.drawingWindow);
  ShowControlWindow();
  ShowControlValues();
}

void ShellTest::ResetRecords() {
  ResetProgram();
}

std::string ShellTest::ItemText(DlogRecord* dialog, int item) {
  DialogItem* record = nullptr;
  LookUpDialogItem(dialog, item, nullptr, &record, nullptr);
  return record->text;
}
