// Segment counts worked out from the prepared rules without drawing: what
// each level outputs, level after level, held at the 64-bit limit and
// marked once a count goes past it. Even level 10000 takes no time, as only
// one row of counts per depth is kept.
#pragma once

#include <cstdint>

#include "engine/alphabet.h"
#include "engine/document.h"

// A segment count held at the 64-bit limit, marked when it went past it.
struct SegmentCount {
  uint64_t value;
  bool more;
};

// A slot a rule's symbols name, and how many of them name it.
struct RuleTarget {
  int slot;  // a rule slot, or kSlotH for H
  uint64_t times;
};

struct SegmentCounter {
  // Each slot's rule symbols, as the slots they name (kSlotH for H), once
  // each with how often: a level sums few counts however long the rules.
  RuleTarget targets[kRuleSlotCount][kSlotH + 1];
  int targetCount[kRuleSlotCount];
  int lengths[kRuleSlotCount];  // each slot's symbols, all walked by an expansion
  // Every slot's count and steps at the depth last counted ([levelsCounted
  // % 2]) and one depth less: a level reads one and writes the other, with
  // nothing copied between levels.
  SegmentCount counts[2][kRuleSlotCount];
  SegmentCount stepCounts[2][kRuleSlotCount];
  SegmentCount steps;  // the interpreter's steps of the level last given
  int levelsCounted;   // levels given so far
};

// The sum, marked as more than 64 bits hold once it overflows.
SegmentCount AddSegmentCounts(SegmentCount a, SegmentCount b);

// Starts counting from the rules as PrepareRules left them.
void StartSegmentCounter(SegmentCounter* counter);

// The segments of the next level (1 at the first call, then 2, ...): a
// slot's count at a depth sums its rule symbols, each giving one step at
// depth 0 (none for d) or its own slot's count one depth less (H always 1).
// Its steps go in counter->steps: a slot's steps are its length, and above
// depth 0 each rule symbol's (not H's) own steps one depth less, so that
// symbols that draw nothing count as the work they are.
SegmentCount CountNextLevel(SegmentCounter* counter);
