// The growth of a drawing as an animated GIF: the drawing window as it
// shows at the end of every level, and inside long levels as they grow,
// ending on the window as the drawing leaves it.
#pragma once

#include <cstdint>
#include <string>

#include "engine/drawing_plan.h"

struct StagedFile;

// Levels drawing more segments than this get frames while they grow.
inline constexpr uint64_t kGifLongLevelSegments = 10000;
// A long level shows a frame every 1/kGifFramesPerLongLevel of its segments.
inline constexpr int kGifFramesPerLongLevel = 30;
// Hundredths of a second a level's last frame and a frame inside a level stay.
inline constexpr int kGifLevelDelay = 50;
inline constexpr int kGifGrowthDelay = 4;

// What the last GIF export wrote.
struct GifExportSummary {
  uint64_t frames;
  bool stopped;  // the drawing was stopped: the file holds what it drew
};

// Draws with a frame taken of the drawing window at the end of every level
// and every 1/30 of a long level's segments, the last when the drawing
// ends; stages the file beside path. False, with *error set, when it could
// not be written; nothing is then left.
bool StageGifExport(const char* path, void (*draw)(), StagedFile& final, std::string* error);

// Frames the drawing of a plan makes.
uint64_t ForecastGifFrames(const DrawingPlan& plan);

// Bytes about that the GIF of a plan's drawing takes, for the size question.
double ForecastGifBytes(const DrawingPlan& plan);

// What the export running or last run wrote.
const GifExportSummary& LastGifExport();

// No GIF export running, nothing written.
void ResetGifExports();
