// Drawing speed and memory at deep levels: the real path (interpreter,
// projection, port line into the screen) for the default Koch document and
// for a rotated 3D example, the spiral's deep nesting, and the interpreter
// alone with a counting segment output.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <string>

#include "engine/document.h"
#include "engine/drawing_driver.h"
#include "engine/interpreter.h"
#include "engine/projection.h"
#include "files/document_file.h"
#include "platform/display.h"
#include "program/record_resets.h"
#include "toolkit/graphics/port.h"
#include "toolkit/graphics/raster.h"
#include "tools/figure_window.h"

namespace {

// The default document, or the example of that name from the data folder.
bool Prepare(const char* example, int level, bool draw) {
  ResetRecordsThrough<ResetLayer::drawing>();
  UseDisplayBackend(&headlessBackend);
  if (example != nullptr) {
    std::string path = std::string(TARVO_DATA_DIR) + "/examples/" + example + ".ls";
    if (!ReadDocumentFile(path.c_str())) return false;
  }
  InitScreen();
  OpenFigureWindow(2);
  SetDrawColor(0);
  document.level = static_cast<int16_t>(level);
  if (!draw) drawing.hooks.outputSegment = CountSegmentOnly;
  return true;
}

double PeakResidentMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024.0;
}

void RunLevels(benchmark::State& state, const char* example, bool draw) {
  int level = static_cast<int>(state.range(0));
  uint64_t segments = 0;
  for (auto _ : state) {
    state.PauseTiming();
    if (!Prepare(example, level, draw)) {
      state.SkipWithError("cannot read the example");
      return;
    }
    state.ResumeTiming();
    DrawDocumentLevels();
    segments += interpreter.segmentCount;
  }
  state.counters["segments_per_second"] =
      benchmark::Counter(static_cast<double>(segments), benchmark::Counter::kIsRate);
  state.counters["segments_per_drawing"] =
      benchmark::Counter(static_cast<double>(segments), benchmark::Counter::kAvgIterations);
  state.counters["peak_rss_MB"] = PeakResidentMegabytes();
}

void BM_DrawKoch(benchmark::State& state) {
  RunLevels(state, nullptr, true);
}
void BM_CountKoch(benchmark::State& state) {
  RunLevels(state, nullptr, false);
}
// Rotated view, the turtle moving in two planes.
void BM_DrawKochInDepth(benchmark::State& state) {
  RunLevels(state, "koch-in-depth", true);
}

// A rule that expands into itself: every level thousands of expansions
// deep, few segments (the program draws each level).
void BM_DrawSpiral(benchmark::State& state) {
  RunLevels(state, "spiral", true);
}

}  // namespace

BENCHMARK(BM_DrawKoch)->Arg(10)->Arg(12)->Arg(13)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CountKoch)->Arg(10)->Arg(12)->Arg(13)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawKochInDepth)->Arg(11)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawSpiral)->Arg(1000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
