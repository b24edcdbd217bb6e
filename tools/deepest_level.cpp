/*
 * Decides whether drawing may start at the deepest level. A walk over the rules reachable from the
 * axiom checks their brackets; if they balance, the forecasts of the skipped levels are summed and
 * added to the interpreter's totals. The plan and document must therefore be ready beforehand.
 */
#include "tools/deepest_level.h"

#include "engine/alphabet.h"
#include "engine/document.h"
#include "engine/drawing_driver.h"
#include "engine/drawing_plan.h"
#include "engine/interpreter.h"
#include "engine/segment_forecast.h"

bool RuleBracketsBalance() {
  // Slots the axiom reaches, directly or through other rules; the others
  // are never walked.
  bool reached[kRuleSlotCount] = {};
  int pending[kRuleSlotCount];
  // A slot is marked reached before it is pushed, so each enters pending at most once and the
  // array cannot overflow, even with recursive rules.
  int pendingCount = 0;
  reached[kSlotInitial] = true;
  pending[pendingCount++] = kSlotInitial;
  while (pendingCount > 0) {
    const int slot = pending[--pendingCount];
    int open = 0;
    for (int i = 0; i < document.ruleLengths[slot] && i < kMaxRuleLength; ++i) {
      const SymbolRow& row = SymbolRowOf(document.ruleTable[slot][i]);
      if (row.kind == kPush) ++open;
      // Catches wrong order that the final count would miss: "][" ends at 0 but fails on its first
      // symbol.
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

int SkipToDeepestLevel() {
  drawing.firstLevel = 0;
  if (document.level < 2 || !RuleBracketsBalance()) return 1;
  SegmentCount segments{0, false};
  SegmentCount steps{0, false};
  for (int level = 1; level < document.level; ++level) {
    const LevelForecast skipped = PlannedLevel(drawingPlan, level);
    segments = AddSegmentCounts(segments, skipped.segments);
    steps = AddSegmentCounts(steps, skipped.steps);
  }
  // Past 64 bits the deepest level would never end anyway: draw as always.
  if (segments.more || steps.more) return 1;
  // Added only once no early return is left, so a full drawing does not count these levels twice.
  interpreter.segmentCount += segments.value;
  interpreter.stepCount += steps.value;
  drawing.firstLevel = static_cast<int16_t>(document.level);
  return document.level;
}
