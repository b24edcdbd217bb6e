// Tarvo: draws the default figure in its window and waits until the window
// is closed.
#include <cstdio>
#include <cstring>

#include "engine/document.h"
#include "engine/drawing_driver.h"
#include "engine/interpreter.h"
#include "engine/projection.h"
#include "platform/display.h"
#include "shell/figure_window.h"
#include "toolkit/graphics/port.h"
#include "toolkit/graphics/raster.h"

namespace {

constexpr int kIdleWaitMilliseconds = 500;

void PrintUsage(FILE* stream) {
  std::fputs("usage: tarvo [--help | --version]\n", stream);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) {
    if (std::strcmp(argv[1], "--help") == 0 && argc == 2) {
      std::puts("Tarvo draws Lindenmayer systems with a 3D turtle. Run it without arguments.");
      return 0;
    }
    if (std::strcmp(argv[1], "--version") == 0 && argc == 2) {
      std::puts("tarvo 0.1.0");
      return 0;
    }
    PrintUsage(stderr);
    return 2;
  }
  ResetDrawingPath();

  InitScreen();
  OpenFigureWindow(2);
  drawing.hooks.pollInterrupt = ServiceDisplayWhenDue;
  SetDrawColor(0);
  DrawDocumentLevels();
  PresentScreenNow();

  while (!display.input.closeRequested)
    WaitForDisplayInput(kIdleWaitMilliseconds);
  SetVideoMode(kVideoModeRestore);
  return 0;
}
