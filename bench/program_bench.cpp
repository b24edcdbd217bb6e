// The drawing as the program does it: started up in the data folder, the
// level typed into the control window, drawn through the program's own
// hooks (the stop poll at every expansion, the display serviced when due).
// Also the longest time between two looks at the input during a drawing,
// which bounds how long a press waits for the stop question.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <string>

#include "engine/interpreter.h"
#include "platform/display.h"
#include "program/record_resets.h"
#include "shell/drawing.h"
#include "shell/shell.h"
#include "shell/startup.h"
#include "toolkit/dialogs/dialog_items.h"

namespace {

// A headless display that notes when the program looks at its input.
struct InputLooks {
  uint64_t last;
  uint64_t longest;
};
InputLooks looks;

bool OpenTiming() {
  return true;
}
void PresentTiming() {}
void PumpTiming() {
  uint64_t now = MonotonicMicros();
  if (looks.last != 0) looks.longest = std::max(looks.longest, now - looks.last);
  looks.last = now;
}
void WaitTiming(int) {
  display.input.closeRequested = true;
}
void CloseTiming() {}
void PointerTiming(bool) {}
const DisplayBackend timingBackend = {"timing",   OpenTiming,  PresentTiming, PumpTiming,
                                      WaitTiming, CloseTiming, PointerTiming, nullptr};

bool StartProgram() {
  static bool started = false;
  if (!started) {
    if (chdir(TARVO_DATA_DIR) != 0) return false;
    started = true;
  }
  ResetProgram();
  UseDisplayBackend(&timingBackend);
  InitApplication();
  return true;
}

void BM_ProgramDrawKoch(benchmark::State& state) {
  if (!StartProgram()) {
    state.SkipWithError("no data folder");
    return;
  }
  std::string level = std::to_string(state.range(0));
  uint64_t segments = 0;
  looks = InputLooks{};
  for (auto _ : state) {
    SetItemTextByNumber(shell.controlDialog, 5, level.c_str());
    uint64_t before = interpreter.segmentCount;
    looks.last = MonotonicMicros();
    DrawDocument();
    segments += interpreter.segmentCount - before;
  }
  state.counters["segments_per_second"] =
      benchmark::Counter(static_cast<double>(segments), benchmark::Counter::kIsRate);
  state.counters["segments_per_drawing"] =
      benchmark::Counter(static_cast<double>(segments), benchmark::Counter::kAvgIterations);
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_rss_MB"] = usage.ru_maxrss / 1024.0;
  state.counters["longest_input_gap_ms"] = static_cast<double>(looks.longest) / 1000.0;
}

}  // namespace

BENCHMARK(BM_ProgramDrawKoch)->Arg(10)->Arg(12)->Arg(13)->Unit(benchmark::kMillisecond);
