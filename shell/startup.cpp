/*
 * Takes the program from an empty screen to its first drawn figure, and releases the dialogs at
 * the end. InitApplication runs the steps in the order they need: toolkit and resource file, then
 * the handles, the default document, the preferences laid over it, and last the windows and the
 * drawing. Handles go into the global shell by way of two tables that pair a resource number with
 * a member; the drawing window's goes into drawing. A missing data file or drawing window ends the
 * program with a message.
 */
#include "shell/startup.h"

#include <cstdio>
#include <initializer_list>
#include <string>

#include "accessories/help_viewer.h"
#include "engine/document.h"
#include "engine/drawing_driver.h"
#include "files/object_export.h"
#include "files/vector_files.h"
#include "platform/bounded_text.h"
#include "platform/display.h"
#include "platform/fatal.h"
#include "platform/program_places.h"
#include "shell/drawing.h"
#include "shell/file_commands.h"
#include "shell/main_loop.h"
#include "shell/menu_commands.h"
#include "shell/preferences.h"
#include "shell/recovery.h"
#include "shell/resource_numbers.h"
#include "shell/shell.h"
#include "shell/undo_history.h"
#include "toolkit/dialogs/dialog_items.h"
#include "toolkit/dialogs/dialog_manager.h"
#include "toolkit/graphics/text.h"
#include "toolkit/lists/list_manager.h"
#include "toolkit/menus/menu_manager.h"
#include "toolkit/windows/window_manager.h"

namespace {

// The handle is a pointer to member, so one loop can fill or release them all. A dialog left out
// of kDialogs is neither looked up by LoadDialogs nor released by ReleaseAllDialogs.
struct DialogSlot {
  int number;
  DlogRecord* ShellState::*handle;
};

// Looked up in this order at start and released in it at the end.
constexpr DialogSlot kDialogs[] = {
    {kAboutDialog, &ShellState::aboutDialog},
    {kHelpDialog, &ShellState::helpDialog},
    {kPreferencesDialog, &ShellState::preferencesDialog},
    {kYesNoDialog, &ShellState::yesNoDialog},
    {kQuitDialog, &ShellState::quitDialog},
    {kOpenQuestionDialog, &ShellState::openDialog},
    {kReplaceDialog, &ShellState::replaceDialog},
    {kStopDialog, &ShellState::stopDialog},
    {kControlWindow, &ShellState::controlDialog},
    {kAlertDialog, &ShellState::alertDialog},
    {kStringDialog, &ShellState::stringDialog},
    {kNumberDialog, &ShellState::numberDialog},
    {kViewAnglesDialog, &ShellState::viewAnglesDialog},
    {kZoomDialog, &ShellState::zoomDialog},
    {kStartPositionDialog, &ShellState::startPositionDialog},
    {kStartHeadingsDialog, &ShellState::startHeadingsDialog},
    {kStepLengthDialog, &ShellState::stepLengthDialog},
    {kSaveLevelDialog, &ShellState::saveLevelDialog},
    {kStepWindow, &ShellState::stepWindow},
};

struct MenuSlot {
  int menuId;
  Menu* ShellState::*handle;
};

constexpr MenuSlot kMenus[] = {
    {kAppleMenu, &ShellState::appleMenu},     {kFileMenu, &ShellState::fileMenu},
    {kEditMenu, &ShellState::editMenu},       {kGeneratorMenu, &ShellState::generatorMenu},
    {kDivisorMenu, &ShellState::divisorMenu}, {kSizeMenu, &ShellState::sizeMenu},
    {kOptionsMenu, &ShellState::optionsMenu}, {kViewMenu, &ShellState::viewMenu},
};

}  // namespace

// The toolkit is given the address of shell.theEvent; ResetShell assigns over shell in place, so
// that address stays good after a reset.
void ConnectShell() {
  SetEventHandler(&shell.theEvent, HandleEvent);
  SetNameRefusedHook(TellNameRefused);
}

namespace {

// A data file that is not there ends the program with one line naming it
// and the folder it was looked for in.
void RequireDataFile(const char* name) {
  if (IsReadableFile(DataFilePath(name))) return;
  const std::string message =
      std::string("Error: File not found: ") + name + " (looked in " + DataFolderShown() + ")\n";
  EndWithMessage(message.c_str(), 1);
}

}  // namespace

void InitToolkit() {
  InitScreen();
  // Checked before the fonts and resources are loaded, so that the message can name the file that
  // is absent.
  for (const char* name : {kTextFontFile, kEditFontFile, "XResource"})
    RequireDataFile(name);
  RegisterFontsFrom(programPlaces.installed ? programPlaces.dataFolder.c_str() : "");
  LoadResourceFileFrom(DataFilePath("XResource").c_str());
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
  drawing.drawingWindow = FindWindowByID(kDrawingWindow);
  // The program cannot draw without its window.
  if (drawing.drawingWindow == nullptr) {
    // EndWithMessage must not return here: the statement after this block reads through the
    // pointer.
    EndWithMessage("Error: Window not found in resource file - Window #601\n", 1);
  }
  // Taken before ChooseWindowSize gives the window its size, so it is still the resource file's
  // value.
  shell.drawingWindowLeft = drawing.drawingWindow->bounds.left;
}

void SetUpMenus() {
  for (const MenuSlot& slot : kMenus)
    shell.*slot.handle = FindMenuByID(slot.menuId);
  // A document cannot be cut; the line only divides the menu. Undo and
  // Redo follow the history.
  DisableMenuEntry(shell.editMenu, kCutItem);
  DisableMenuEntry(shell.editMenu, kEditDividerItem);
  DisableMenuEntry(shell.editMenu, kUndoItem);
  DisableMenuEntry(shell.editMenu, kRedoItem);
  PaintMenuBar();
}

// Picks the largest size whose test passes, trying them from the top down. The width must be
// exceeded, while the height need only be reached: right 800 and bottom 600 give 640x400, but
// right 640 and bottom 480 fail the first test and give 400x400. Anything too small for the other
// sizes gets 320x200.
void ChooseWindowSize() {
  SetCurrentPort(drawing.drawingWindow);
  const Rectangle& screenArea = port.screenBounds;
  int item = kSize320x200Item;
  if (screenArea.right > 640 && screenArea.bottom >= 400) {
    item = kSize640x400Item;
  } else if (screenArea.right > 400 && screenArea.bottom >= 400) {
    item = kSize400x400Item;
  } else if (screenArea.right > 320 && screenArea.bottom >= 320) {
    item = kSize320x320Item;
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
  SetItemTextByNumber(shell.controlDialog, kLevelField, FormatInt(document.level));
  SetItemTextByNumber(shell.controlDialog, kInitialStringBox, document.ruleTable[kSlotInitial]);
  ShowTurnAngle(document.turnAngle);
}

void InitApplication() {
  // ResetShell clears this pointer, so a reset has to come before this call, not after it.
  shell.saveDocumentAs = SaveDocumentAs;
  InitToolkit();
  LoadDialogs();
  OpenDrawingWindow();
  SetUpMenus();
  SetDefaultDocument();
  // Only the title for now: the window comes up whole with its size, and
  // an alert about the preferences stands on an empty desktop meanwhile.
  CopyText(drawing.drawingWindow->title, document.documentFileName);
  // Needs the dialogs and menus found above, since it fills the preferences dialog's text and
  // checks items of the Options menu. It must also follow SetDefaultDocument, as the flags it
  // reads are set in the document.
  InitPreferences();
  ChooseWindowSize();
  ShowControlWindow();
  ShowControlValues();
  // Drawn whatever autoRedraw says, unlike in OpenRecoveredDocument, which tests the flag first.
  DrawDocument();
  SetCurrentPort(shell.controlDialog);
  // Started once the defaults and preferences are in the document, so the history begins from that
  // state.
  StartUndoHistory();
}

void ReleaseAllDialogs() {
  for (const DialogSlot& slot : kDialogs)
    ReleaseDialog(shell.*slot.handle);
}
