// The resource loader on any bytes, then every window, dialog and menu it
// defines drawn as the program draws them: the windows and the control
// window, each dialog opened over them, each menu of the menu bar pulled
// down and tracked from its first item to its last. A fatal end the toolkit
// reports for a broken resource file is the loader's normal failure.
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "platform/display.h"
#include "platform/fatal.h"
#include "program/record_resets.h"
#include "toolkit/dialogs/dialog_items.h"
#include "toolkit/dialogs/dialog_manager.h"
#include "toolkit/graphics/port.h"
#include "toolkit/graphics/raster.h"
#include "toolkit/menus/menu_manager.h"
#include "toolkit/windows/resources.h"
#include "toolkit/windows/window_manager.h"

namespace {

constexpr int kControlDialog = 603;
constexpr int kStepWindow = 611;  // shown where it stands, not centred

// A display that holds the button down over a pulled-down menu and walks
// the pointer from its top to its bottom, then lets go.
struct MenuWalk {
  Rectangle area;  // the menu's pull-down rectangle
  int step;
};
MenuWalk menuWalk;

void PumpMenuWalk() {
  InputRecord& input = display.input;
  int v = menuWalk.area.top + 2 + 4 * menuWalk.step;
  ++menuWalk.step;
  input.mouseH = static_cast<int16_t>(menuWalk.area.left + 10);
  input.mouseV = static_cast<int16_t>(v);
  input.buttonDown = v <= menuWalk.area.bottom + 8 && menuWalk.step < 200;
}
bool OpenMenuWalk() {
  return true;
}
void PresentMenuWalk() {}
void WaitMenuWalk(int) {
  PumpMenuWalk();
}
void CloseMenuWalk() {}
void PointerMenuWalk(bool) {}
const DisplayBackend menuWalkBackend = {"menu walk",  OpenMenuWalk,  PresentMenuWalk, PumpMenuWalk,
                                        WaitMenuWalk, CloseMenuWalk, PointerMenuWalk};

void WalkMenu(Menu* menu) {
  CloseDisplay();
  UseDisplayBackend(&menuWalkBackend);
  OpenDisplay();
  menuWalk = MenuWalk{menu->pullDown, 0};
  TrackMenuBar((menu->titleRect.left + menu->titleRect.right) / 2, 10);
  CloseDisplay();
  UseDisplayBackend(&headlessBackend);
  OpenDisplay();
}

// Runs one screen's drawing; a fatal end stops only that screen.
template <typename Drawing>
void Screen(Drawing drawing) {
  try {
    drawing();
  } catch (const FatalExit&) {
  }
}

// The drawing and control windows as the program shows them.
void MainWindows() {
  for (Window* window = resources.headWindow; window != nullptr; window = window->next)
    PresentWindow(window);
  if (DlogRecord* control = FindDialog(kControlDialog)) {
    PresentWindow(control);
    DrawDialogItems(control);
    SetCurrentPort(control);
    OutlineDefaultButton(control);
  }
}

void DrawEveryScreen() {
  Screen([] { PaintMenuBar(); });
  Screen(MainWindows);
  for (DlogRecord* dialog = resources.headDialog; dialog != nullptr; dialog = dialog->next) {
    if (dialog->number == kControlDialog) continue;
    Screen([dialog] {
      if (dialog->number == kStepWindow) {
        PresentWindow(dialog);
        DrawDialogItems(dialog);
      } else {
        OpenDialog(dialog);
      }
      DismissWindow(dialog);
    });
  }
  for (int i = 0; i < kMenuBarEntries && resources.menuBarIDs[i] != 0; ++i) {
    Screen([i] {
      if (Menu* menu = FindMenuByID(resources.menuBarIDs[i])) WalkMenu(menu);
    });
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  EnterFuzzFolder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  StartFuzzToolkit();
  try {
    LoadResourceText(reinterpret_cast<const char*>(data), size);
    InitDialogManager();
  } catch (const FatalExit&) {
    ResetProgram();
    return 0;
  }
  DrawEveryScreen();
  ResetProgram();
  return 0;
}
