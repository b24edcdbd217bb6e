#include "tools/deepest_level.h"

#include "engine/alphabet.h"
#include "engine/document.h"
#include "engine/drawing_driver.h"
#include "engine/interpreter.h"
#include "engine/rules.h"
#include "engine/segment_forecast.h"

bool RuleBracketsBalance() {
  // Slots the axiom reaches, directly or through other rules; the others
  // are never walked.
  bool reached[kRuleSlotCount] = {};
  int pending[kRuleSlotCount];
  int pendingCount = 0;
  reached[kSlotInitial] = true;
  pending[pendingCount++] = kSlotInitial;
  while (pendingCount > 0) {
    const int slot = pending[--pendingCount];
    int open = 0;
    for (int i = 0; i < document.ruleLengths[slot] && i < kMaxRuleLength; ++i) {
      const SymbolRow& row = SymbolRowOf(document.ruleTable[slot][i]);
      if (row.kind == kPush) ++open;
      if (row.kind == kPop && --open < 0) return false;
      if (row.kind == kRule && row.target < kRuleSlotCount && !reached[row.target]) {
        reached[row.target] = true;
        pending[pendingCount++] = row.target;
      }
    }
    if (open != 0) return false;
  }
  return true;
}

namespace {

// Sums of the levels before the deepest, as the interpreter counts them.
struct SkippedCounts {
  SegmentCount segments;
  SegmentCount steps;
};

}  // namespace

int SkipToDeepestLevel() {
  PrepareRules();
  drawing.firstLevel = 0;
  if (document.level < 2 || !RuleBracketsBalance()) return 1;
  SkippedCounts skipped{{0, false}, {0, false}};
  ForecastLevels(
      document.level - 1,
      [](int, LevelForecast count, void* context) {
        auto& sums = *static_cast<SkippedCounts*>(context);
        sums.segments = AddSegmentCounts(sums.segments, count.segments);
        sums.steps = AddSegmentCounts(sums.steps, count.steps);
        return true;
      },
      &skipped);
  // Past 64 bits the deepest level would never end anyway: draw as always.
  if (skipped.segments.more || skipped.steps.more) return 1;
  interpreter.segmentCount += skipped.segments.value;
  interpreter.stepCount += skipped.steps.value;
  drawing.firstLevel = static_cast<int16_t>(document.level);
  return document.level;
}
