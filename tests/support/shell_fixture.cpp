#include "tests/support/shell_fixture.h"

#include <fstream>
#include <sstream>
#include <string>

#include "engine/document.h"
#include "shell/drawing.h"
#include "shell/shell.h"
#include "tests/support/input_steps.h"
#include "toolkit/dialogs/dialog_items.h"
#include "toolkit/dialogs/dialog_manager.h"
#include "toolkit/graphics/port.h"
#include "toolkit/menus/menu_manager.h"
#include "toolkit/windows/window_manager.h"

void ShellTest::SetUp() {
  ToolkitTest::SetUp();
  ResetShell();
  SetValueReadHook(MarkDocumentChanged);
  std::ifstream file(TARVO_SOURCE_DIR "/data/XResource", std::ios::binary);
  std::stringstream whole;
  whole << file.rdbuf();
  LoadResources(whole.str());
  InitDialogManager();
  shell.busyCursor = GetCursorRecord(4);
  shell.aboutDialog = GetDialogByNumber(401);
  shell.helpDialog = GetDialogByNumber(402);
  shell.preferencesDialog = GetDialogByNumber(403);
  shell.yesNoDialog = GetDialogByNumber(404);
  shell.quitDialog = GetDialogByNumber(405);
  shell.openDialog = GetDialogByNumber(406);
  shell.stopDialog = GetDialogByNumber(602);
  shell.controlDialog = GetDialogByNumber(603);
  shell.alertDialog = GetDialogByNumber(604);
  shell.stringDialog = GetDialogByNumber(605);
  shell.numberDialog = GetDialogByNumber(606);
  shell.viewAnglesDialog = GetDialogByNumber(607);
  shell.zoomDialog = GetDialogByNumber(608);
  shell.startPositionDialog = GetDialogByNumber(609);
  shell.startHeadingsDialog = GetDialogByNumber(610);
  shell.stepLengthDialog = GetDialogByNumber(612);
  shell.saveLevelDialog = GetDialogByNumber(613);
  shell.stepWindow = GetDialogByNumber(611);
  shell.drawingWindow = FindWindowByID(601);
  shell.drawingWindowLeft = shell.drawingWindow->bounds.left;
  Menu** menus[] = {&shell.appleMenu,   &shell.fileMenu, &shell.editMenu,    &shell.generatorMenu,
                    &shell.divisorMenu, &shell.sizeMenu, &shell.optionsMenu, &shell.viewMenu};
  for (int i = 0; i < 8; ++i)
    *menus[i] = FindMenuByID(400 + i);
  PaintMenuBar();
  PresentWindow(shell.drawingWindow);
  PresentWindow(shell.controlDialog);
  DrawDialogItems(shell.controlDialog);
  SetCurrentPort(shell.controlDialog);
  OutlineDefaultButton(shell.controlDialog);
  SetItemTextByNumber(shell.controlDialog, 5, FormatInt(document.level));
  SetItemTextByNumber(shell.controlDialog, 2, document.ruleTable[kSlotInitial]);
  ShowTurnAngle(document.turnAngle);
}

void ShellTest::TearDown() {
  ResetShell();
  ToolkitTest::TearDown();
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

std::string ShellTest::ItemText(DlogRecord* dialog, int item) {
  DialogItem* record = nullptr;
  LookUpDialogItem(dialog, item, nullptr, &record, nullptr);
  return record->text;
}
