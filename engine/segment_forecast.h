// Segment forecast: how many steps each level of the prepared rules draws,
// worked out from the rules alone, so that it answers at once even at level
// 10000. Counts past 64 bits are held at the limit and marked.
#pragma once

#include <cstdint>

// A segment count held at the 64-bit limit, marked when it went past it.
struct SegmentCount {
  uint64_t value;
  bool more;  // the true count is larger than value
};

// The sum, marked as more than 64 bits hold once it overflows.
SegmentCount AddSegmentCounts(SegmentCount a, SegmentCount b);

// Calls each(level, count, context) for every level 1..level of the rules
// in document.ruleTable (PrepareRules first); stops early when each returns
// false. A level below 1 calls nothing.
void ForecastLevels(int level, bool (*each)(int level, SegmentCount count, void* context),
                    void* context);

// Segments of the deepest level alone and of all levels 1..level together.
struct DrawingForecast {
  SegmentCount deepest;
  SegmentCount total;
};
DrawingForecast ForecastDrawing(int level);
