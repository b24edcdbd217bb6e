#include "shell/startup.h"

#include <cstdio>

#include "accessories/help_viewer.h"
#include "engine/document.h"
#include "engine/drawing_driver.h"
#include "files/object_export.h"
#include "platform/bounded_text.h"
#include "platform/display.h"
#include "platform/fatal.h"
#include "shell/drawing.h"
#include "shell/file_commands.h"
#include "shell/main_loop.h"
#include "shell/menu_commands.h"
#include "shell/preferences.h"
#include "shell/shell.h"
#include "toolkit/dialogs/dialog_items.h"
#include "toolkit/dialogs/dialog_manager.h"
#include "toolkit/graphics/text.h"
#include "toolkit/lists/list_manager.h"
#include "toolkit/menus/menu_manager.h"
#include "toolkit/toolkit.h"
#include "toolkit/windows/window_manager.h"

namespace {

struct DialogSlot {
  int number;
  DlogRecord* ShellState::*handle;
};

// Looked up in this order at start and released in it at the end.
constexpr DialogSlot kDialogs[] = {
    {401, &ShellState::aboutDialog},         {402, &ShellState::helpDialog},
    {403, &ShellState::preferencesDialog},   {404, &ShellState::yesNoDialog},
    {405, &ShellState::quitDialog},          {406, &ShellState::openDialog},
    {602, &ShellState::stopDialog},          {603, &ShellState::controlDialog},
    {604, &ShellState::alertDialog},         {605, &ShellState::stringDialog},
    {606, &ShellState::numberDialog},        {607, &ShellState::viewAnglesDialog},
    {608, &ShellState::zoomDialog},          {609, &ShellState::startPositionDialog},
    {610, &ShellState::startHeadingsDialog}, {612, &ShellState::stepLengthDialog},
    {613, &ShellState::saveLevelDialog},     {611, &ShellState::stepWindow},
};

struct MenuSlot {
  int menuId;
  Menu* ShellState::*handle;
};

constexpr MenuSlot kMenus[] = {
    {400, &ShellState::appleMenu},   {401, &ShellState::fileMenu},
    {402, &ShellState::editMenu},    {403, &ShellState::generatorMenu},
    {404, &ShellState::divisorMenu}, {405, &ShellState::sizeMenu},
    {406, &ShellState::optionsMenu}, {407, &ShellState::viewMenu},
};

}  // namespace

void ResetProgram() {
  ResetDrawingPath();
  ResetToolkit();
  ResetShellRecords();
  ConnectShell();
}

void ResetShellRecords() {
  ResetShell();
  ResetObjectExport();
  ResetHelpViewer();
}

void ConnectShell() {
  SetEventHandler(&shell.theEvent, HandleEvent);
  // Every value read out of a dialog counts as an edit of the document.
  SetValueReadHook(MarkDocumentChanged);
}

void InitToolkit() {
  InitScreen();
  RegisterFonts();
  LoadResourceFile();
  StartDialogManager();
}

void StartDialogManager() {
  InitDialogManager();
  shell.busyCursor = GetCursorRecord(4);
}

void LoadDialogs() {
  for (const DialogSlot& slot : kDialogs)
    shell.*slot.handle = GetDialogByNumber(slot.number);
}

void OpenDrawingWindow() {
  shell.drawingWindow = FindWindowByID(601);
  // The program cannot draw without its window.
  if (shell.drawingWindow == nullptr) {
    EndWithMessage("Error: Window not found in resource file - Window #601\n", 1);
  }
  shell.drawingWindowLeft = shell.drawingWindow->bounds.left;
}

void SetUpMenus() {
  for (const MenuSlot& slot : kMenus)
    shell.*slot.handle = FindMenuByID(slot.menuId);
  // Undo, Cut, Copy and Paste have nothing to act on; the line under them
  // only divides the menu.
  for (int item = 1; item <= 5; ++item)
    DisableMenuEntry(shell.editMenu, item);
  PaintMenuBar();
}

void ChooseWindowSize() {
  SetCurrentPort(shell.drawingWindow);
  const Rectangle& screenArea = port.screenBounds;
  int item = 1;
  if (screenArea.right > 640 && screenArea.bottom >= 400) {
    item = 4;
  } else if (screenArea.right > 400 && screenArea.bottom >= 400) {
    item = 3;
  } else if (screenArea.right > 320 && screenArea.bottom >= 320) {
    item = 2;
  }
  SetWindowSize(item);
  SetCurrentPort(shell.controlDialog);
}

void ShowControlWindow() {
  PresentWindow(shell.controlDialog);
  DrawDialogItems(shell.controlDialog);
  SetCurrentPort(shell.controlDialog);
  OutlineDefaultButton(shell.controlDialog);
}

void ShowControlValues() {
  SetItemTextByNumber(shell.controlDialog, 5, FormatInt(document.level));
  SetItemTextByNumber(shell.controlDialog, 2, document.ruleTable[kSlotInitial]);
  ShowTurnAngle(document.turnAngle);
}

void InitApplication() {
  shell.saveDocumentAs = SaveDocumentAs;
  InitToolkit();
  LoadDialogs();
  OpenDrawingWindow();
  SetUpMenus();
  SetDefaultDocument();
  // Only the title for now: the window comes up whole with its size, and
  // an alert about the preferences stands on an empty desktop meanwhile.
  CopyText(shell.drawingWindow->title, document.documentFileName);
  InitPreferences();
  ChooseWindowSize();
  ShowControlWindow();
  ShowControlValues();
  DrawDocument();
  SetCurrentPort(shell.controlDialog);
}

void ReleaseAllDialogs() {
  for (const DialogSlot& slot : kDialogs)
    ReleaseDialog(shell.*slot.handle);
}
