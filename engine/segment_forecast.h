// Segment forecast: how many steps each level of the prepared rules draws
// and what a whole drawing comes to, from the rules alone (segment_count),
// so that it answers at once even at level 10000.
#pragma once

#include <cstdint>

#include "engine/segment_count.h"

// What one level draws: its segments, and the interpreter's steps on the
// way (symbols walked, most of the time a drawing takes).
struct LevelForecast {
  SegmentCount segments;
  SegmentCount steps;
};

// Calls each(level, forecast, context) for every level 1..level of the
// rules in document.ruleTable (PrepareRules first); stops early when each
// returns false. A level below 1 calls nothing.
void ForecastLevels(int level, bool (*each)(int level, LevelForecast forecast, void* context),
                    void* context);

// Segments of the deepest level alone and of all levels 1..level together,
// and the steps of all levels together.
struct DrawingForecast {
  SegmentCount deepest;
  SegmentCount total;
  SegmentCount steps;
};
DrawingForecast ForecastDrawing(int level);

// Percent of total drawn, 0..99 while a drawing runs (100 would be its
// end); 0 when the total is unknown.
int ProgressPercent(uint64_t drawn, uint64_t total);
