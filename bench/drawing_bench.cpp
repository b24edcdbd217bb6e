// Drawing speed and memory of the default Koch document at deep levels:
// the real path (interpreter, projection, port line into the screen) and
// the interpreter alone with a counting segment output.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include "engine/document.h"
#include "engine/drawing_driver.h"
#include "engine/interpreter.h"
#include "engine/projection.h"
#include "platform/display.h"
#include "toolkit/graphics/port.h"
#include "toolkit/graphics/raster.h"
#include "tools/figure_window.h"

namespace {

void PrepareKoch(int level, bool draw) {
  ResetDrawingPath();
  UseDisplayBackend(&headlessBackend);
  InitScreen();
  OpenFigureWindow(2);
  SetDrawColor(0);
  document.level = static_cast<int16_t>(level);
  if (!draw) drawing.hooks.outputSegment = CountSegmentOnly;
}

double PeakResidentMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024.0;
}

void RunLevels(benchmark::State& state, bool draw) {
  int level = static_cast<int>(state.range(0));
  uint64_t segments = 0;
  for (auto _ : state) {
    state.PauseTiming();
    PrepareKoch(level, draw);
    state.ResumeTiming();
    DrawDocumentLevels();
    segments += interpreter.segmentCount;
  }
  state.counters["segments_per_second"] =
      benchmark::Counter(static_cast<double>(segments), benchmark::Counter::kIsRate);
  state.counters["peak_rss_MB"] = PeakResidentMegabytes();
}

void BM_DrawKoch(benchmark::State& state) {
  RunLevels(state, true);
}
void BM_CountKoch(benchmark::State& state) {
  RunLevels(state, false);
}

}  // namespace

BENCHMARK(BM_DrawKoch)->Arg(10)->Arg(12)->Arg(14)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CountKoch)->Arg(10)->Arg(12)->Arg(14)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
