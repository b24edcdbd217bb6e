// tarvo-gallery: draws every window, dialog and menu of a resource file
// through the real toolkit and writes each screen as a PNG, to look at and
// to compare with the references in tests/fixtures/gallery. Exits 1 when a
// screen could not be written.
//
//   tarvo-gallery DATA_FOLDER OUTPUT_FOLDER
#include <cstdio>
#include <string>

#include "engine/drawing_driver.h"
#include "platform/display.h"
#include "platform/png_writer.h"
#include "platform/screen.h"
#include "program/record_resets.h"
#include "shell/resource_numbers.h"
#include "shell/shell.h"
#include "shell/startup.h"
#include "toolkit/dialogs/dialog_items.h"
#include "toolkit/dialogs/dialog_manager.h"
#include "toolkit/graphics/events.h"
#include "toolkit/graphics/port.h"
#include "toolkit/graphics/raster.h"
#include "toolkit/graphics/text.h"
#include "toolkit/menus/menu_manager.h"
#include "toolkit/windows/resources.h"
#include "toolkit/windows/window_manager.h"

namespace {

std::string outputFolder;
int written = 0;
int failed = 0;

bool Save(const std::string& name) {
  std::string path = outputFolder + "/" + name + ".png";
  std::string error;
  if (!WriteScreenPng(path.c_str(), 0, 0, kScreenWidth - 1, kScreenHeight - 1, &error)) {
    std::fprintf(stderr, "tarvo-gallery: cannot write %s: %s\n", path.c_str(), error.c_str());
    ++failed;
    return false;
  }
  ++written;
  return true;
}

// An empty desktop with the menu bar, as the program shows it.
void FreshScreen() {
  ResetWindowManager();
  ResetDialogManager();
  ConnectDialogManager();
  SelectColor(kDesktopColor);
  DrawRectangle(kShapeFilled, 0, 0, 639, 479);
  for (DlogRecord* d = resources.headDialog; d != nullptr; d = d->next)
    d->visible = 0;
  for (Window* w = resources.headWindow; w != nullptr; w = w->next)
    w->visible = 0;
  PaintMenuBar();
}

// The drawing and control windows, where they stand while the program runs.
void MainWindows() {
  PresentWindow(drawing.drawingWindow);
  ShowControlWindow();
}

// A backend that holds the button over a menu's first item, saves the
// screen once the menu is down and lit, then lets go.
struct MenuShot {
  int step;
  int16_t h, v;
  std::string name;
};
MenuShot menuShot;

void PumpMenuShot() {
  InputRecord& input = display.input;
  ++menuShot.step;
  if (menuShot.step == 1) {
    input.mouseH = menuShot.h;
    input.mouseV = menuShot.v;
    input.buttonDown = true;
  } else if (menuShot.step == 3) {
    Save(menuShot.name);
    input.buttonDown = false;
  }
}
bool OpenMenuShot() {
  return true;
}
void PresentMenuShot() {}
void WaitMenuShot(int) {
  PumpMenuShot();
}
void CloseMenuShot() {}
void PointerMenuShot(bool) {}
const DisplayBackend menuShotBackend = {"gallery",    OpenMenuShot,  PresentMenuShot, PumpMenuShot,
                                        WaitMenuShot, CloseMenuShot, PointerMenuShot, nullptr};

void SnapshotMenu(Menu* menu) {
  CloseDisplay();
  UseDisplayBackend(&menuShotBackend);
  OpenDisplay();
  menuShot = MenuShot{0, static_cast<int16_t>(menu->pullDown.left + 20),
                      static_cast<int16_t>(menu->pullDown.top + 6),
                      "menu-" + std::to_string(menu->menuId)};
  TrackMenuBar((menu->titleRect.left + menu->titleRect.right) / 2, 10);
  CloseDisplay();
  UseDisplayBackend(&headlessBackend);
  OpenDisplay();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: tarvo-gallery DATA_FOLDER OUTPUT_FOLDER\n", stderr);
    return 2;
  }
  std::string data = argv[1];
  outputFolder = argv[2];
  // The program's start-up up to its menus, from the data folder and with
  // no update-event handler: the screens show what each window draws itself.
  ResetRecordsThrough<ResetLayer::shell>();
  UseDisplayBackend(&headlessBackend);
  InitScreen();
  RegisterFontsFrom(data.c_str());
  const std::string resourcePath = data + "/XResource";
  LoadResourceFileFrom(resourcePath.c_str());
  StartDialogManager();
  LoadDialogs();
  OpenDrawingWindow();

  FreshScreen();
  MainWindows();
  Save("main-windows");

  for (DlogRecord* d = resources.headDialog; d != nullptr; d = d->next) {
    FreshScreen();
    MainWindows();
    if (d->number != kControlWindow) {
      // Modal dialogs are centred when opened; the step window keeps its place.
      if (d->number == kStepWindow) {
        PresentWindow(d);
        DrawDialogItems(d);
      } else {
        OpenDialog(d);
      }
    }
    Save("dialog-" + std::to_string(d->number));
  }
  for (int i = 0; i < kMenuBarEntries && resources.menuBarIDs[i] != 0; ++i) {
    FreshScreen();
    MainWindows();
    if (Menu* menu = FindMenuByID(resources.menuBarIDs[i])) SnapshotMenu(menu);
  }
  std::printf("%d screens written to %s\n", written, outputFolder.c_str());
  // A screen that could not be written, or none at all, is a failure.
  return failed == 0 && written > 0 ? 0 : 1;
}
