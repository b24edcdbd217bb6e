/*
 * Fills the shared drawingPlan in place: PlanDrawing decodes the prepared rules, then a callback
 * appends one forecast per level while adding up the totals, and PlannedLevel reads those entries
 * back.
 */
#include "engine/drawing_plan.h"

#include "engine/document.h"
#include "engine/rules.h"

DrawingPlan drawingPlan;

void ResetDrawingPlan() {
  drawingPlan = DrawingPlan{};
}

void PlanDrawing() {
  DrawingPlan& plan = drawingPlan;
  // Must come before DecodeRules, which reads the prepared rule table and lengths from the
  // document.
  PrepareRules();
  DecodeRules(&plan.rules);
  plan.level = document.level < 1 ? 0 : document.level;
  plan.levels.clear();
  plan.levels.reserve(static_cast<size_t>(plan.level));
  plan.forecast = DrawingForecast{{0, false}, {0, false}, {0, false}};
  ForecastLevels(
      plan.level,
      [](int, LevelForecast forecast, void* context) {
        auto& planned = *static_cast<DrawingPlan*>(context);
        planned.levels.push_back(forecast);
        // Overwritten, not summed, so the last level reported stays.
        planned.forecast.deepest = forecast.segments;
        planned.forecast.total = AddSegmentCounts(planned.forecast.total, forecast.segments);
        planned.forecast.steps = AddSegmentCounts(planned.forecast.steps, forecast.steps);
        return true;
      },
      &plan);
}

LevelForecast PlannedLevel(const DrawingPlan& plan, int level) {
  // Level 1 is levels[0], hence the shift by one below.
  if (level < 1 || static_cast<size_t>(level) > plan.levels.size()) {
    return LevelForecast{{0, false}, {0, false}};
  }
  return plan.levels[static_cast<size_t>(level - 1)];
}
