/*
 * Counts segments and steps level by level from the prepared rules. StartSegmentCounter condenses
 * each rule into the slots it names and how often; each CountNextLevel call then builds a row for
 * all slots from the row of the level before. The counter carries these rows between calls, so it
 * must be started first and gives its levels in order.
 */
#include "engine/segment_count.h"

#include <algorithm>

SegmentCount AddSegmentCounts(SegmentCount a, SegmentCount b) {
  uint64_t sum = 0;
  // A marked operand marks the sum, so a count past the limit never looks exact again.
  if (a.more || b.more || __builtin_add_overflow(a.value, b.value, &sum)) {
    return SegmentCount{UINT64_MAX, true};
  }
  return SegmentCount{sum, false};
}

namespace {

// The product, marked as more than 64 bits hold once it overflows.
SegmentCount MultiplySegmentCount(SegmentCount count, uint64_t times) {
  uint64_t product = 0;
  if (count.more || __builtin_mul_overflow(count.value, times, &product)) {
    return SegmentCount{UINT64_MAX, true};
  }
  return SegmentCount{product, false};
}

}  // namespace

void StartSegmentCounter(SegmentCounter* counter) {
  for (int slot = 0; slot < kRuleSlotCount; ++slot) {
    RuleTarget* targets = counter->targets[slot];
    int& count = counter->targetCount[slot];
    count = 0;
    int length = std::clamp<int>(document.ruleLengths[slot], 0, kMaxRuleLength);
    for (int i = 0; i < length; ++i) {
      int target = RuleSymbolSlot(document.ruleTable[slot][i]);
      // Such a symbol adds no segments but still counts in the slot's length, and so in its steps.
      if (target < 0) continue;
      RuleTarget* named = std::find_if(targets, targets + count,
                                       [&](const RuleTarget& t) { return t.slot == target; });
      if (named == targets + count) targets[count++] = RuleTarget{target, 0};
      ++named->times;
    }
    counter->lengths[slot] = length;
    counter->counts[0][slot] = SegmentCount{0, false};
    counter->stepCounts[0][slot] = SegmentCount{0, false};
  }
  counter->steps = SegmentCount{0, false};
  counter->levelsCounted = 0;
}

SegmentCount CountNextLevel(SegmentCounter* counter) {
  const int depth = counter->levelsCounted;
  const SegmentCount* previous = counter->counts[depth % 2];
  const SegmentCount* previousSteps = counter->stepCounts[depth % 2];
  SegmentCount* current = counter->counts[(depth + 1) % 2];
  SegmentCount* currentSteps = counter->stepCounts[(depth + 1) % 2];
  // Every slot is counted, not just the initial one, since the next level may read any of them.
  for (int slot = 0; slot < kRuleSlotCount; ++slot) {
    SegmentCount steps{static_cast<uint64_t>(counter->lengths[slot]), false};
    SegmentCount sum{0, false};
    for (int i = 0; i < counter->targetCount[slot]; ++i) {
      const RuleTarget& named = counter->targets[slot][i];
      if (named.slot == kSlotH) {
        sum = AddSegmentCounts(sum, SegmentCount{named.times, false});
      } else if (depth == 0) {
        sum = AddSegmentCounts(sum,
                               SegmentCount{named.slot == kSlotLowerD ? 0u : named.times, false});
      } else {
        // For a slot other than d that names itself twice and H once, the counts go 3, then 2 * 3
        // + 1 = 7, then 2 * 7 + 1 = 15; its steps go 3, then 3 + 2 * 3 = 9.
        sum = AddSegmentCounts(sum, MultiplySegmentCount(previous[named.slot], named.times));
        steps =
            AddSegmentCounts(steps, MultiplySegmentCount(previousSteps[named.slot], named.times));
      }
    }
    currentSteps[slot] = steps;
    current[slot] = sum;
  }
  counter->steps = currentSteps[kSlotInitial];
  ++counter->levelsCounted;
  return current[kSlotInitial];
}
