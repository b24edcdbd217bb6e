// Sections: dispatch, Apple, File and quit, Edit, generators and divisors,
// sizes, options, view.
#include "shell/menu_commands.h"

#include <algorithm>
#include <cstring>

#include "accessories/about_box.h"
#include "accessories/help_viewer.h"
#include "engine/document.h"
#include "engine/drawing_driver.h"
#include "platform/bounded_text.h"
#include "platform/directory.h"
#include "platform/program_places.h"
#include "shell/alerts.h"
#include "shell/drawing.h"
#include "shell/file_commands.h"
#include "shell/preferences.h"
#include "shell/resource_numbers.h"
#include "shell/shell.h"
#include "shell/startup.h"
#include "shell/undo_history.h"
#include "shell/value_dialogs.h"
#include "toolkit/dialogs/dialog_items.h"
#include "toolkit/dialogs/dialog_manager.h"
#include "toolkit/graphics/events.h"
#include "toolkit/windows/resources.h"
#include "toolkit/windows/window_manager.h"

namespace {

// In radians, 1.5 times pi; as a direction it equals a quarter turn of minus 90 degrees.
constexpr double kQuarterTurnBack = 4.7123889795;  // 270 degrees

// Called once a change is in the document. With autoRedraw off the change is only stored, and the
// figure waits for the next draw command.
void RedrawIfAutomatic() {
  if (document.autoRedraw) DrawDocument();
}

}  // namespace

// ---- dispatch ------------------------------------------------------------------

void StepNameOfItemText(const char* itemText, char* name, int nameSize) {
  // Even an empty name needs one byte for its terminator; with less room the buffer is left
  // untouched.
  if (nameSize < 1) return;
  const char* start = itemText;
  while (*start == ' ')
    ++start;
  // Without a bracket this is the whole length. For " Zoom (x2)..." start is at the Z, the bracket
  // gives 5 and the dots 9, so 5 is kept and the trim below leaves "Zoom".
  size_t length = std::strcspn(start, "(");
  if (const char* dots = std::strstr(start, "..."); dots != nullptr) {
    length = std::min(length, static_cast<size_t>(dots - start));
  }
  while (length > 0 && start[length - 1] == ' ')
    --length;
  // The last byte is kept for the terminator: with nameSize 5, "Save as" becomes "Save". The cut
  // comes after the trim, so a shortened name may still end in a blank.
  length = std::min(length, static_cast<size_t>(nameSize - 1));
  std::memcpy(name, start, length);
  name[length] = '\0';
}

namespace {

// Names the action after the chosen item, when the menu has it.
void NameActionAfterItem(int menuId, int item) {
  for (Menu* menu = resources.headMenu; menu != nullptr; menu = menu->next) {
    if (menu->menuId != menuId) continue;
    // Items count from 1. A number outside the menu gives the action no name here, and
    // FindMenuItem's result is used without a null test, so this check has to come first.
    if (item < 1 || item > menu->itemCount) return;
    char name[kStepNameSize];
    StepNameOfItemText(FindMenuItem(menu, item)->text, name, sizeof name);
    NameUndoAction(name);
    return;
  }
}

}  // namespace

// Shift matters only for Z, where it turns undo into redo. Any other code gives 0, which
// HandleMenuChoice ignores, so an unknown Ctrl chord does nothing.
MenuChoice EditChoiceOfChord(char code, bool shifted) {
  switch (code) {
    case kKeyControlZ:
      return MakeMenuChoice(kEditMenu, shifted ? kRedoItem : kUndoItem);
    case kKeyControlY:
      return MakeMenuChoice(kEditMenu, kRedoItem);
    case kKeyControlC:
      return MakeMenuChoice(kEditMenu, kCopyItem);
    case kKeyControlV:
      return MakeMenuChoice(kEditMenu, kPasteItem);
    default:
      return 0;
  }
}

void HandleMenuChoice(MenuChoice choice) {
  if (choice == 0) return;
  // A choice packs two numbers: the item in the high word, the menu's id in the low word.
  int item = HighWord(choice);
  // The name is given before the handler changes anything; RunOneEvent closes the undo action only
  // after the whole event is handled.
  NameActionAfterItem(LowWord(choice), item);
  switch (LowWord(choice)) {
    case kAppleMenu:
      HandleAppleChoice(item);
      break;
    case kFileMenu:
      HandleFileChoice(item);
      break;
    case kEditMenu:
      HandleEditChoice(item);
      break;
    case kGeneratorMenu:
      HandleGeneratorChoice(item);
      break;
    case kDivisorMenu:
      HandleDivisorChoice(item);
      break;
    case kSizeMenu:
      HandleSizeChoice(item);
      break;
    case kOptionsMenu:
      HandleOptionsChoice(item);
      break;
    case kViewMenu:
      HandleViewChoice(item);
      break;
    default:
      break;
  }
}

// ---- Apple ---------------------------------------------------------------------

void HandleAppleChoice(int item) {
  if (item == kAboutItem) ShowAboutBox(shell.aboutDialog);
  // The help file lives with the program's data, whatever folder a dialog moved to.
  if (item == kHelpItem && !ShowHelp(DataFilePath("Tarvo.hlp").c_str()))
    ReportError(kHelpFileNotFoundError, "HandleAppleChoice");
}

// ---- File and quit -------------------------------------------------------------

void HandleFileChoice(int item) {
  switch (item) {
    case kOpenItem:
      OpenDocument();
      break;
    case kSaveItem:
      SaveDocument();
      break;
    case kSaveAsItem:
      SaveDocumentAs();
      break;
    case kExportItem:
      // A cancelled or refused name ends the command here, before anything is written.
      if (ChooseExportName()) SaveObjectsEvent();
      break;
    case kQuitItem:
      // Set before the question because ConfirmQuit may take it back. Set afterwards, it would
      // quit even when the user had called it off. The event loop tests it once this event is
      // done.
      shell.quitRequested = 1;
      ConfirmQuit();
      break;
    default:
      break;
  }
}

// ---- Edit ----------------------------------------------------------------------

void HandleEditChoice(int item) {
  switch (item) {
    case kUndoItem:
      UndoDocumentStep();
      break;
    case kRedoItem:
      RedoDocumentStep();
      break;
    case kCopyItem:
      CopyDocument();
      break;
    case kPasteItem:
      PasteDocument();
      break;
    case kPreferencesItem:
      DoPreferences();
      break;
    default:
      break;
  }
}

// ---- generators and divisors -----------------------------------------------------

void HandleGeneratorChoice(int item) {
  static const char* const kPrompts[7] = {
      "Enter the d generator string", "Enter the D generator string",
      "Enter the L generator string", "Enter the R generator string",
      "Enter the X generator string", "Enter the Y generator string",
      "Enter the T generator string",
  };
  // Guards both lookups below: the prompts count from the first generator item, while ruleTable is
  // indexed by the item number itself.
  if (item < kLowerDGeneratorItem || item > kTGeneratorItem) return;
  if (EnterString(kPrompts[item - kLowerDGeneratorItem], document.ruleTable[item]))
    RedrawIfAutomatic();
}

void HandleDivisorChoice(int item) {
  static const char* const kPrompts[3] = {"Enter the divisor", "Enter the divisor #2",
                                          "Enter the divisor #3"};
  // In the order of the menu items, like the prompts, so one offset picks both the question and
  // the field it fills.
  float* const divisors[3] = {&document.divisor1, &document.divisor2, &document.divisor3};
  if (item < kDivisor1Item || item > kDivisor3Item) return;
  if (EnterNumber(kPrompts[item - kDivisor1Item], divisors[item - kDivisor1Item]))
    RedrawIfAutomatic();
}

// ---- sizes -----------------------------------------------------------------------

void SetWindowSize(int item) {
  // Tested before anything is erased or unchecked, so a wrong item leaves the window, the menu and
  // the document as they were.
  if (item < kSize320x200Item || item > kSize640x400Item) return;
  EraseDrawingWindow();
  // The sizes exclude one another: all checks are cleared, then the chosen one is set.
  for (int i = kSize320x200Item; i <= kSize640x400Item; ++i)
    SetMenuItemCheck(shell.sizeMenu, i, false);
  // The document stores the size counted from 0, so the 320x200 item is kept as 0.
  const int index = item - kSize320x200Item;
  document.preferenceFlags[kWindowSizeIndexByte] = static_cast<uint8_t>(index);
  SetMenuItemCheck(shell.sizeMenu, item, true);
  WindowSize size = DrawingWindowSize(index);
  SetCurrentPort(drawing.drawingWindow);
  shell.figureImage = SavedImage{};
  ResizeWindow(drawing.drawingWindow, size.width, size.height, shell.drawingWindowLeft);
  // The new window shows the drawing's background, not the window colour.
  SetCurrentPort(drawing.drawingWindow);
  // Read after ResizeWindow, so these are the new bounds. They are shifted to start at 0,0: a
  // window from 100 to 420 across gives a content width of 320.
  const Rectangle& bounds = drawing.drawingWindow->bounds;
  Rectangle content{};
  SetRectangle(content, 0, 0, bounds.right - bounds.left, bounds.bottom - bounds.top);
  EraseRectInterior(content);
}

// The flag and the menu check are set before any window moves, so both already hold the new state
// while the windows are rearranged.
void SetControlsInFront(bool front) {
  shell.controlsInFront = front ? 1 : 0;
  SetMenuItemCheck(shell.optionsMenu, kControlsInFrontItem, front);
  if (front) {
    ShowControlWindow();
    return;
  }
  // The drawing window in front again, with the figure the controls covered.
  PresentWindow(drawing.drawingWindow);
  // Must follow PresentWindow, so that the figure is put back into a window that is already in
  // front.
  ShowKeptFigure();
  SetCurrentPort(shell.controlDialog);
}

// The range is tested here as well as in SetWindowSize; otherwise a wrong item would skip the
// resize but still redraw and switch the port.
void HandleSizeChoice(int item) {
  if (item < kSize320x200Item || item > kSize640x400Item) return;
  SetWindowSize(item);
  if (shell.controlsInFront != 0) ShowControlWindow();
  RedrawIfAutomatic();
  // The port ends on the drawing window whether or not the controls were shown or a redraw ran.
  SetCurrentPort(drawing.drawingWindow);
}

// ---- options ---------------------------------------------------------------------

void HandleOptionsChoice(int item) {
  switch (item) {
    case kStartHeadingsItem:
      DoStartHeadingsDialog();
      break;
    case kStepLengthItem:
      DoStepLengthDialog();
      break;
    case kStartPositionItem:
      DoStartPositionDialog();
      break;
    // This flag lives in shell, whereas the redraw and step flags below belong to the document.
    case kAutoRepeatItem:
      shell.autoRepeat = static_cast<uint8_t>(
          ToggleMenuFlag(shell.optionsMenu, shell.autoRepeat, kAutoRepeatItem));
      break;
    // Turning this on does not draw by itself; it takes effect with the next change that calls
    // RedrawIfAutomatic.
    case kAutoRedrawItem:
      document.autoRedraw = static_cast<uint8_t>(
          ToggleMenuFlag(shell.optionsMenu, document.autoRedraw, kAutoRedrawItem));
      break;
    case kStepModeItem:
      document.stepMode =
          static_cast<uint8_t>(ToggleMenuFlag(shell.optionsMenu, document.stepMode, kStepModeItem));
      break;
    // Passes the opposite of the present state, so the item works as a switch.
    case kControlsInFrontItem:
      SetControlsInFront(shell.controlsInFront == 0);
      break;
    default:
      break;
  }
}

// ---- view ------------------------------------------------------------------------

void HandleViewChoice(int item) {
  // Takes y before x and sets all three angles, z to zero, so a preset gives the same view
  // whatever angles were in force. The redraw comes last, when the three agree.
  auto preset = [](double y, double x) {
    document.viewAngleY = y;
    document.viewAngleX = x;
    document.viewAngleZ = 0.0;
    RedrawIfAutomatic();
  };
  switch (item) {
    case kFrontViewItem:
      preset(0.0, 0.0);
      break;
    case kSideViewItem:
      preset(kQuarterTurnBack, 0.0);
      break;
    case kTopViewItem:
      preset(0.0, kQuarterTurnBack);
      break;
    case kViewAnglesItem:
      DoViewAnglesDialog();
      break;
    case kZoomItem:
      DoZoomDialog();
      break;
    // Both hide items change what the figure shows, so each redraws after its flag is stored.
    case kHideStartMarkerItem:
      document.hideStartMarker = static_cast<uint8_t>(
          ToggleMenuFlag(shell.viewMenu, document.hideStartMarker, kHideStartMarkerItem));
      RedrawIfAutomatic();
      break;
    case kHideAxesItem:
      document.hideAxes =
          static_cast<uint8_t>(ToggleMenuFlag(shell.viewMenu, document.hideAxes, kHideAxesItem));
      RedrawIfAutomatic();
      break;
    default:
      break;
  }
}
