#include "shell/main_loop.h"

#include "engine/document.h"
#include "engine/drawing_driver.h"
#include "engine/parallel_drawing.h"
#include "engine/projection.h"
#include "platform/display.h"
#include "program/record_resets.h"
#include "shell/control_window.h"
#include "shell/drawing.h"
#include "shell/file_commands.h"
#include "shell/menu_commands.h"
#include "shell/preferences.h"
#include "shell/recovery.h"
#include "shell/resource_numbers.h"
#include "shell/shell.h"
#include "shell/startup.h"
#include "shell/undo_history.h"
#include "toolkit/dialogs/dialog_items.h"
#include "toolkit/dialogs/dialog_manager.h"
#include "toolkit/graphics/colour_roles.h"
#include "toolkit/graphics/raster.h"
#include "toolkit/menus/menu_manager.h"
#include "toolkit/windows/window_manager.h"

namespace {

void HandleUpdate(WindowHead* window) {
  if (window == drawing.drawingWindow && drawing.drawingWindow != nullptr) {
    // The figure comes back from its copy: a window whose saved background
    // was lost would otherwise leave it blanked.
    ShowKeptFigure();
  }
  SetCurrentPort(shell.controlDialog);
  // The outline is black whatever colour the figure's pen was left in.
  int penColor = CurrentColor();
  SelectColor(kOutlineColor);
  OutlineDefaultButton(shell.controlDialog);
  SelectColor(penColor);
}

}  // namespace

int RunProgram(const char* startFile, int threads) {
  ResetProgram();
  UseThreads(threads);
  InitApplication();
  return RunAfterStartUp(startFile);
}

int RunAfterStartUp(const char* startFile) {
  // What start-up put in place (the preferences read) is nothing to save.
  TakeDocumentAsSaved();
  if (startFile != nullptr) {
    OpenStartFile(startFile);
  } else if (display.backend != &headlessBackend) {
    // Headless, nobody would see it: it waits for a start with a window.
    OpenRecoveredDocument();
  }
  return RunLoopUntilQuit();
}

int RunEventLoop() {
  // What start-up put in place (the preferences read) is nothing to save.
  TakeDocumentAsSaved();
  return RunLoopUntilQuit();
}

int RunLoopUntilQuit() {
  recovery.started = true;
  while (shell.quitRequested == 0)
    RunOneEvent();
  // The user was asked about unsaved changes: what was recovered is saved or given up.
  ForgetRecoveredDocument();
  recovery.started = false;
  SavePreferences();
  ReleaseAllDialogs();
  return shell.endedByAlert ? 1 : 0;
}

void RunOneEvent() {
  SetBusyIndicator(arrowCursor);
  WaitForEvent(0xFFFF, shell.theEvent);
  HandleEvent();
  EndUndoAction();
}

void HandleEvent() {
  InputEvent& event = shell.theEvent;
  switch (event.kind) {
    case MouseDown:
      HandleMouseDown();
      break;
    case KeyDown:
    case AutoKey: {
      char character = static_cast<char>(event.message & 0xFF);
      if ((event.modifiers & controlModifier) != 0) {
        HandleMenuChoice(EditChoiceOfChord(character, (event.modifiers & shiftModifier) != 0));
      } else if ((event.modifiers & commandModifier) != 0) {
        if (character == 'g' || character == 'G') {
          NameUndoAction("Draw");
          DrawDocument();
        } else {
          HandleMenuChoice(FindCommandKey(character));
        }
      } else if (character == '\r') {
        NameUndoAction("Draw");
        DrawDocument();
      }
      break;
    }
    case Update:
      HandleUpdate(event.window);
      break;
    case QuitRequest:
      // The window's close button is File > Quit, question included.
      HandleMenuChoice(MakeMenuChoice(kFileMenu, kQuitItem));
      break;
    case OpenRequest:
      NameUndoAction("Open");
      OpenGivenFile();
      break;
    default:
      break;
  }
}

void HandleMouseDown() {
  // A press that ends the edit of a field is handled here next, in turn.
  for (;;) {
    int h = shell.theEvent.pressH;
    int v = shell.theEvent.pressV;
    WindowHead* window = nullptr;
    int part = LocateWindowPart(h, v, &window);
    if (part == partMenuBar) {
      HandleMenuChoice(TrackMenuBar(h, v));
    } else if (part == partContent && window != drawing.drawingWindow) {
      if (HandleControlClick()) {
        // The edit ended by the press is one change, the press's own another.
        EndUndoAction();
        continue;
      }
    }
    return;
  }
}

bool HandleControlClick() {
  DlogRecord* dialog = nullptr;
  int16_t item = 0;
  const uint32_t edits = dialogManager.editCount;
  if (!FindDialogItemAt(shell.theEvent.pressH, shell.theEvent.pressV, &dialog, &item) ||
      dialog != shell.controlDialog) {
    return false;
  }
  ClickDialogItem(dialog, item);
  if (dialogManager.editCount == edits) {
    HandleControlItem(item);
    return false;
  }
  const EditEnding ending = dialogManager.lastEdit;
  if (!HandleControlFieldEdit(item, ending)) return false;
  shell.theEvent = InputEvent{};
  shell.theEvent.kind = MouseDown;
  shell.theEvent.pressH = ending.pressH;
  shell.theEvent.pressV = ending.pressV;
  return true;
}
