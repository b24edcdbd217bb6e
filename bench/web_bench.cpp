// Drawing speed of the default Koch document in the browser build, for the
// bench page: the program's drawing path on the page's canvas (presents and
// event-loop yields included), and the same path with no screen to show,
// which measures the WebAssembly code alone. The first line is a cold start.
// Prints one line per case:
//   web level L: N segments in S s: R segments per second
#include <emscripten.h>

#include <cstdint>
#include <cstdio>

#include "engine/document.h"
#include "engine/drawing_driver.h"
#include "engine/interpreter.h"
#include "platform/display.h"
#include "program/record_resets.h"
#include "toolkit/graphics/port.h"
#include "toolkit/graphics/raster.h"
#include "tools/figure_window.h"

namespace {

void PrepareKoch(int level, const DisplayBackend* backend) {
  ResetRecordsThrough<ResetLayer::drawing>();
  if (backend != nullptr) UseDisplayBackend(backend);
  InitScreen();
  OpenFigureWindow(2);
  SetDrawColor(0);
  document.level = static_cast<int16_t>(level);
}

// Draws levels 1..level again and again for at least a second, with the
// screen open all along as in the program.
void Measure(const char* label, int level, const DisplayBackend* backend) {
  PrepareKoch(level, backend);
  uint64_t segments = 0;
  double started = emscripten_get_now();
  double elapsed = 0;
  int runs = 0;
  while (runs < 3 || elapsed < 1000.0) {
    uint64_t before = interpreter.segmentCount;
    double startedRun = emscripten_get_now();
    DrawDocumentLevels();
    elapsed += emscripten_get_now() - startedRun;
    segments += interpreter.segmentCount - before;
    ++runs;
    if (emscripten_get_now() - started > 20000.0) break;
  }
  double seconds = elapsed / 1000.0;
  std::printf("%s level %d: %llu segments in %.3f s: %.0f segments per second\n", label, level,
              static_cast<unsigned long long>(segments), seconds, segments / seconds);
  std::fflush(stdout);
}

}  // namespace

int main() {
  // The first second also pays for the browser's optimising compilation of
  // the drawing code, as a page's first drawing does.
  Measure("cold web", 10, nullptr);
  for (int level : {10, 12})
    Measure("web", level, nullptr);  // the canvas, as the program draws
  // No screen shown. The browser's compiler tunes the drawing loop to the
  // backend it calls: the first second after the switch is a cold start again.
  Measure("cold wasm", 12, &headlessBackend);
  for (int level : {10, 12})
    Measure("wasm", level, &headlessBackend);
  std::puts("done");
  return 0;
}
