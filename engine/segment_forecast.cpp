/*
 * Runs a fresh segment counter from level 1 upwards, hands each level's figures to a callback, and
 * folds them into the forecast of a whole drawing.
 */
#include "engine/segment_forecast.h"

void ForecastLevels(int level, bool (*each)(int level, LevelForecast forecast, void* context),
                    void* context) {
  SegmentCounter counter;
  StartSegmentCounter(&counter);
  for (int shown = 1; shown <= level; ++shown) {
    SegmentCount segments = CountNextLevel(&counter);
    if (!each(shown, LevelForecast{segments, counter.steps}, context)) return;
  }
}

int ProgressPercent(uint64_t drawn, uint64_t total) {
  if (total == 0) return 0;
  return drawn >= total ? 99 : static_cast<int>(drawn * 100 / total);
}

DrawingForecast ForecastDrawing(int level) {
  DrawingForecast forecast{{0, false}, {0, false}, {0, false}};
  ForecastLevels(
      level,
      [](int, LevelForecast count, void* context) {
        // A lambda without captures fits the plain function pointer, so the result is reached
        // through context.
        auto& f = *static_cast<DrawingForecast*>(context);
        // Overwritten at each level, so the last one stays; for a level below 1 it remains 0.
        f.deepest = count.segments;
        f.total = AddSegmentCounts(f.total, count.segments);
        f.steps = AddSegmentCounts(f.steps, count.steps);
        return true;
      },
      &forecast);
  return forecast;
}
