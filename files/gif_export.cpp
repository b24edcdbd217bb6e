// Sections: forecasts, taking frames, the export.
#include "files/gif_export.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/document.h"
#include "engine/drawing_driver.h"
#include "engine/drawing_plan.h"
#include "engine/interpreter.h"
#include "engine/segment_forecast.h"
#include "files/gif_writer.h"
#include "platform/file_replace.h"
#include "platform/screen.h"
#include "toolkit/graphics/port.h"

namespace {

// The export running: the screen area it takes (the drawing window with its
// outline, as the PNG), the level growing and the hooks it passes on to.
struct GifExportState {
  std::unique_ptr<GifWriter> writer;
  std::FILE* stream;
  bool startTried;     // the first frame came: the file was begun then, or failed
  bool started;        // the file is begun
  bool windowMissing;  // the drawing had no window to take frames of
  int left, top, width, height;
  std::vector<uint8_t> frame;
  int16_t level;        // the level growing; 0 before the first
  uint64_t levelStart;  // interpreter.segmentCount when it started
  SegmentCount levelSegments;
  int nextGrowthFrame;  // 1..kGifFramesPerLongLevel-1: the next frame inside the level
  void (*previousExpansionStart)();
  void (*previousLevelDrawn)();
};

GifExportState gifState;
GifExportSummary lastGif;

// Bytes a frame takes for each pixel of the window, about: the examples'
// frames take 0.007 to 0.017 (a level's frame redraws the figure, a frame
// inside a level adds to it); denser figures pack less well.
constexpr double kGifBytesPerWindowPixel = 0.03;

bool IsLong(SegmentCount count) {
  return count.more || count.value > kGifLongLevelSegments;
}

}  // namespace

// ---- forecasts -------------------------------------------------------------------

uint64_t ForecastGifFrames(const DrawingPlan& plan) {
  if (plan.level < 1) return 1;
  uint64_t frames = 0;
  for (const LevelForecast& level : plan.levels)
    frames += IsLong(level.segments) ? kGifFramesPerLongLevel : 1;
  return frames;
}

double ForecastGifBytes(const DrawingPlan& plan) {
  WindowSize size = DrawingWindowSize(WindowSizeIndex());
  double pixels = static_cast<double>(size.width + 1) * (size.height + 1);
  return static_cast<double>(ForecastGifFrames(plan)) * pixels * kGifBytesPerWindowPixel + 100.0;
}

const GifExportSummary& LastGifExport() {
  return lastGif;
}

void ResetGifExports() {
  gifState = GifExportState{};
  lastGif = GifExportSummary{};
}

// ---- taking frames -----------------------------------------------------------------

namespace {

// Starts the file at the first frame, when the drawing has its window:
// the window with its outline, on the screen (the PNG's area).
bool StartGif() {
  GifExportState& gif = gifState;
  if (gif.startTried) return gif.started;
  gif.startTried = true;
  if (drawing.drawingWindow == nullptr) {
    gif.windowMissing = true;
    return false;
  }
  const Rectangle& bounds = drawing.drawingWindow->bounds;
  gif.left = std::clamp<int>(bounds.left, 0, kScreenWidth - 1);
  gif.top = std::clamp<int>(bounds.top, 0, kScreenHeight - 1);
  gif.width = std::clamp<int>(bounds.right, gif.left, kScreenWidth - 1) - gif.left + 1;
  gif.height = std::clamp<int>(bounds.bottom, gif.top, kScreenHeight - 1) - gif.top + 1;
  gif.frame.assign(static_cast<size_t>(gif.width) * gif.height, 0);
  gif.started = BeginGif(*gif.writer, gif.stream, gif.width, gif.height, screen.palette);
  return gif.started;
}

void TakeFrame(int delay) {
  GifExportState& gif = gifState;
  if (!StartGif()) {
    drawing.stopRequested = 1;
    return;
  }
  for (int y = 0; y < gif.height; ++y) {
    std::memcpy(gif.frame.data() + static_cast<size_t>(y) * gif.width,
                &screen.pixels[gif.top + y][gif.left], static_cast<size_t>(gif.width));
  }
  AddGifFrame(*gif.writer, gif.frame.data(), delay);
  // The first failed write ends the drawing, as for the other exports.
  if (gif.writer->failed) drawing.stopRequested = 1;
}

// Segments the level has drawn when its frame number `frame` inside it is due.
uint64_t GrowthFrameDue(SegmentCount total, int frame) {
  uint64_t segments = total.more ? UINT64_MAX : total.value;
  const uint64_t n = kGifFramesPerLongLevel;
  return segments / n * static_cast<uint64_t>(frame) + segments % n * frame / n;
}

void StartLevel() {
  GifExportState& gif = gifState;
  gif.level = drawing.currentLevel;
  gif.levelStart = interpreter.segmentCount;
  gif.levelSegments = PlannedLevel(drawingPlan, gif.level).segments;
  gif.nextGrowthFrame = 1;
}

// The frames inside a long level that its drawn segments have reached, or
// all still due (at the level's end).
void TakeGrowthFrames(bool allDue) {
  GifExportState& gif = gifState;
  if (!IsLong(gif.levelSegments)) return;
  const uint64_t drawn = interpreter.segmentCount - gif.levelStart;
  while (gif.nextGrowthFrame < kGifFramesPerLongLevel &&
         (allDue || drawn >= GrowthFrameDue(gif.levelSegments, gif.nextGrowthFrame))) {
    TakeFrame(kGifGrowthDelay);
    ++gif.nextGrowthFrame;
  }
}

void TakeFramesDue() {
  GifExportState& gif = gifState;
  if (drawing.currentLevel != gif.level) StartLevel();
  TakeGrowthFrames(false);
  if (gif.previousExpansionStart != nullptr) gif.previousExpansionStart();
}

// The end of a level's walk: the frames still due, and the level's own
// frame unless the drawing ends here (its frame is taken when it has).
void LevelDrawn() {
  GifExportState& gif = gifState;
  if (!drawing.stopRequested) {
    if (drawing.currentLevel != gif.level) StartLevel();
    TakeGrowthFrames(true);
    if (!drawing.lastLevelFlag) TakeFrame(kGifLevelDelay);
  }
  if (gif.previousLevelDrawn != nullptr) gif.previousLevelDrawn();
}

}  // namespace

// ---- the export ----------------------------------------------------------------------

bool StageGifExport(const char* path, void (*draw)(), StagedFile& final, std::string* error) {
  if (!StageFile(path, final, error)) return false;
  GifExportState& gif = gifState;
  gif = GifExportState{};
  gif.stream = final.stream;
  gif.writer = std::make_unique<GifWriter>();
  errno = 0;
  DrawingHooks& hooks = drawing.hooks;
  gif.previousExpansionStart = hooks.expansionStart;
  gif.previousLevelDrawn = hooks.levelDrawn;
  hooks.expansionStart = TakeFramesDue;
  hooks.levelDrawn = LevelDrawn;
  draw();
  hooks.expansionStart = gif.previousExpansionStart;
  hooks.levelDrawn = gif.previousLevelDrawn;
  // The window as the drawing left it: the deepest level (or as far as it
  // went), the axes and the start marker.
  TakeFrame(kGifLastFrameDelay);
  GifExportSummary summary{};
  summary.stopped = drawing.stoppedEarly != 0;
  char note[96] = "";
  if (summary.stopped) {
    std::snprintf(note, sizeof note, "drawing stopped at level %d of %d: what the window showed",
                  drawing.currentLevel, document.level);
  }
  summary.frames = gif.writer->frameCount;
  bool written = gif.started && EndGif(*gif.writer, note);
  int failure = gif.writer->writeError != 0 ? gif.writer->writeError : errno;
  AbandonGif(*gif.writer);
  const bool windowMissing = !gif.started && gif.windowMissing;
  gif = GifExportState{};
  lastGif = summary;
  if (!written)
    *error = windowMissing ? "no drawing window" : std::strerror(failure != 0 ? failure : EIO);
  bool ok = written && SealStagedFile(final, error);
  if (!ok) DiscardStagedFile(final);
  return ok;
}
