// One plan per drawing or export: the rules prepared, every rule slot
// decoded and every level forecast, made once from the document as it
// stands. The level loop walks its decoded rules; the progress, the size
// question, the export's count and the GIF's frames read its forecast, so
// that none of them prepares, decodes or counts again.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/interpreter.h"
#include "engine/segment_forecast.h"

struct DrawingPlan {
  int16_t level;                      // the document's level the plan was made for; 0 for none
  DecodedRules rules;                 // every slot, decoded with the document's turn angle
  std::vector<LevelForecast> levels;  // what levels 1..level draw; levels[0] is level 1
  DrawingForecast forecast;           // the deepest level, and all levels together
};

extern DrawingPlan drawingPlan;

// No plan: no level, nothing decoded, nothing forecast.
void ResetDrawingPlan();

// Prepares the rules (PrepareRules), decodes every slot and forecasts
// levels 1..document.level: the plan of the document as it stands now.
void PlanDrawing();

// What level `level` of the plan draws; nothing for a level outside 1..plan.level.
LevelForecast PlannedLevel(const DrawingPlan& plan, int level);
