#include "engine/segment_forecast.h"

#include <algorithm>
#include <iterator>

#include "engine/document.h"

namespace {

constexpr int kSlotH = kRuleSlotCount;  // H: one step at every depth, no rule of its own

// The rule slot a symbol expands, kSlotH for H, -1 for every other symbol.
int RuleTarget(char symbol) {
  switch (symbol) {
    case 'd':
      return kSlotLowerD;
    case 'D':
      return kSlotUpperD;
    case 'L':
      return kSlotL;
    case 'R':
      return kSlotR;
    case 'X':
      return kSlotX;
    case 'Y':
      return kSlotY;
    case 'T':
      return kSlotT;
    case 'B':
      return kSlotMirrorT;
    case 't':
      return kSlotReversedT;
    case 'b':
      return kSlotReversedMirrorT;
    case 'H':
      return kSlotH;
    default:
      return -1;
  }
}

}  // namespace

SegmentCount AddSegmentCounts(SegmentCount a, SegmentCount b) {
  uint64_t sum = 0;
  if (a.more || b.more || __builtin_add_overflow(a.value, b.value, &sum)) {
    return SegmentCount{UINT64_MAX, true};
  }
  return SegmentCount{sum, false};
}

// A slot's count at a depth sums its rule symbols, each giving one step at
// depth 0 (none for d) or its own slot's count one depth less (H always 1).
// Only the previous depth's row is kept.
void ForecastLevels(int level, bool (*each)(int level, SegmentCount count, void* context),
                    void* context) {
  int8_t targets[kRuleSlotCount][kRuleSlotSize];
  int targetCount[kRuleSlotCount] = {};
  for (int slot = 0; slot < kRuleSlotCount; ++slot) {
    int length = std::clamp<int>(document.ruleLengths[slot], 0, kMaxRuleLength);
    for (int i = 0; i < length; ++i) {
      int target = RuleTarget(document.ruleTable[slot][i]);
      if (target >= 0) targets[slot][targetCount[slot]++] = static_cast<int8_t>(target);
    }
  }
  SegmentCount previous[kRuleSlotCount] = {};
  SegmentCount current[kRuleSlotCount] = {};
  for (int shown = 1; shown <= level; ++shown) {
    const int depth = shown - 1;
    for (int slot = 0; slot < kRuleSlotCount; ++slot) {
      SegmentCount sum{0, false};
      for (int i = 0; i < targetCount[slot]; ++i) {
        int target = targets[slot][i];
        if (target == kSlotH) {
          sum = AddSegmentCounts(sum, SegmentCount{1, false});
        } else if (depth == 0) {
          sum = AddSegmentCounts(sum, SegmentCount{target == kSlotLowerD ? 0u : 1u, false});
        } else {
          sum = AddSegmentCounts(sum, previous[target]);
        }
      }
      current[slot] = sum;
    }
    if (!each(shown, current[kSlotInitial], context)) return;
    std::copy(std::begin(current), std::end(current), std::begin(previous));
  }
}

DrawingForecast ForecastDrawing(int level) {
  DrawingForecast forecast{{0, false}, {0, false}};
  ForecastLevels(
      level,
      [](int, SegmentCount count, void* context) {
        auto& f = *static_cast<DrawingForecast*>(context);
        f.deepest = count;
        f.total = AddSegmentCounts(f.total, count);
        return true;
      },
      &forecast);
  return forecast;
}
