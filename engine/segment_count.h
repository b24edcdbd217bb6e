// Segment counts worked out from the prepared rules without drawing: what
// each level outputs, level after level, held at the 64-bit limit and
// marked once a count goes past it. Even level 10000 takes no time, as only
// one row of counts per depth is kept.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/document.h"

// A segment count held at the 64-bit limit, marked when it went past it.
struct SegmentCount {
  uint64_t value;
  bool more;
};

// The slot H stands for: one step at every depth, no rule of its own.
inline constexpr int kSegmentCountSlotH = kRuleSlotCount;

struct SegmentCounter {
  std::vector<int> targets[kRuleSlotCount];  // each slot's rule symbols, as slots (kH for H)
  SegmentCount previous[kRuleSlotCount];     // every slot's count one depth less
  int levelsCounted;                         // levels given so far
};

// The rule slot a symbol expands (1..10), kSegmentCountSlotH for H, -1 for
// every other symbol.
int RuleSymbolSlot(char symbol);

// The sum, marked as more than 64 bits hold once it overflows.
SegmentCount AddSegmentCounts(SegmentCount a, SegmentCount b);

// Starts counting from the rules as PrepareRules left them.
void StartSegmentCounter(SegmentCounter* counter);

// The segments of the next level (1 at the first call, then 2, ...): a
// slot's count at a depth sums its rule symbols, each giving one step at
// depth 0 (none for d) or its own slot's count one depth less (H always 1).
SegmentCount CountNextLevel(SegmentCounter* counter);
