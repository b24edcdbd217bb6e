#include "engine/segment_count.h"

#include <algorithm>
#include <iterator>

SegmentCount AddSegmentCounts(SegmentCount a, SegmentCount b) {
  uint64_t sum = 0;
  if (a.more || b.more || __builtin_add_overflow(a.value, b.value, &sum)) {
    return SegmentCount{UINT64_MAX, true};
  }
  return SegmentCount{sum, false};
}

void StartSegmentCounter(SegmentCounter* counter) {
  for (int slot = 0; slot < kRuleSlotCount; ++slot) {
    std::vector<int>& targets = counter->targets[slot];
    targets.clear();
    int length = std::clamp<int>(document.ruleLengths[slot], 0, kMaxRuleLength);
    for (int i = 0; i < length; ++i) {
      int target = RuleSymbolSlot(document.ruleTable[slot][i]);
      if (target >= 0) targets.push_back(target);
    }
    counter->previous[slot] = SegmentCount{0, false};
    counter->lengths[slot] = length;
    counter->previousSteps[slot] = SegmentCount{0, false};
  }
  counter->steps = SegmentCount{0, false};
  counter->levelsCounted = 0;
}

SegmentCount CountNextLevel(SegmentCounter* counter) {
  const int depth = counter->levelsCounted;
  SegmentCount current[kRuleSlotCount] = {};
  SegmentCount currentSteps[kRuleSlotCount] = {};
  for (int slot = 0; slot < kRuleSlotCount; ++slot) {
    SegmentCount steps{static_cast<uint64_t>(counter->lengths[slot]), false};
    for (int target : counter->targets[slot]) {
      if (depth > 0 && target != kSlotH) {
        steps = AddSegmentCounts(steps, counter->previousSteps[target]);
      }
    }
    currentSteps[slot] = steps;
    SegmentCount sum{0, false};
    for (int target : counter->targets[slot]) {
      if (target == kSlotH) {
        sum = AddSegmentCounts(sum, SegmentCount{1, false});
      } else if (depth == 0) {
        sum = AddSegmentCounts(sum, SegmentCount{target == kSlotLowerD ? 0u : 1u, false});
      } else {
        sum = AddSegmentCounts(sum, counter->previous[target]);
      }
    }
    current[slot] = sum;
  }
  std::copy(std::begin(current), std::end(current), std::begin(counter->previous));
  std::copy(std::begin(currentSteps), std::end(currentSteps), std::begin(counter->previousSteps));
  counter->steps = currentSteps[kSlotInitial];
  ++counter->levelsCounted;
  return current[kSlotInitial];
}
