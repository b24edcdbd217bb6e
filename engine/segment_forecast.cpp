#include "engine/segment_forecast.h"

void ForecastLevels(int level, bool (*each)(int level, SegmentCount count, void* context),
                    void* context) {
  SegmentCounter counter;
  StartSegmentCounter(&counter);
  for (int shown = 1; shown <= level; ++shown) {
    if (!each(shown, CountNextLevel(&counter), context)) return;
  }
}

int ProgressPercent(uint64_t drawn, uint64_t total) {
  if (total == 0) return 0;
  return drawn >= total ? 99 : static_cast<int>(drawn * 100 / total);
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
