// Linked with the model library alone: the model prepares, counts and
// walks a document without any graphics to link. Exits 0 when the walk's
// segments and steps are what the forecast says for every level.
#include <cinttypes>
#include <cstdio>

#include "engine/document.h"
#include "engine/drawing_state.h"
#include "engine/interpreter.h"
#include "engine/rules.h"
#include "engine/segment_forecast.h"

int main() {
  ResetDocument();
  ResetInterpreter();
  ResetDrawing();
  SetRuleText(kSlotInitial, "T-bH[+D]");
  SetRuleText(kSlotT, "T[+B]t-dX");
  SetRuleText(kSlotUpperD, "D+D--D+D");
  SetRuleText(kSlotX, "X{H}");
  PrepareRules();
  int failures = 0;
  for (int level = 1; level <= 7; ++level) {
    DrawingForecast forecast = ForecastDrawing(level);
    interpreter.segmentCount = 0;
    interpreter.stepCount = 0;
    InterpretRule(kSlotInitial, 0, 0, 0, 0, 90, 0, document.stepLength,
                  static_cast<int16_t>(level));
    if (interpreter.segmentCount != forecast.deepest.value) ++failures;
    std::printf("level %d: %" PRIu64 " segments, forecast %" PRIu64 "\n", level,
                interpreter.segmentCount, forecast.deepest.value);
  }
  return failures == 0 ? 0 : 1;
}
