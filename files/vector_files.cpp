// Sections: formats, the SVG export, the OBJ export, both.
#include "files/vector_files.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "engine/document.h"
#include "engine/drawing_driver.h"
#include "engine/segment_forecast.h"
#include "files/gif_export.h"
#include "files/vector_export.h"
#include "platform/directory.h"
#include "platform/file_replace.h"
#include "platform/screen.h"
#include "toolkit/graphics/port.h"
#include "toolkit/graphics/raster.h"

namespace {

// The exports running: each writer with what it needs, and what the last
// one wrote. Both may run in one drawing (tarvo-render); each passes the
// drawing on to the hook that was there before it.
struct SvgExportState {
  std::unique_ptr<SvgWriter> writer;
  std::FILE* stream;
  int left, top, width, height;  // the window's content rectangle, in window coordinates
  int16_t level;                 // the level the picture holds; a new level starts it again
  bool restartFailed;
  void (*previous)(double h1, double v1, double h2, double v2);
};

struct ObjExportState {
  std::unique_ptr<ObjWriter> writer;
  SegmentFunction previous;
};

SvgExportState svgState;
ObjExportState objState;
VectorExportSummary lastSummary;

std::string SystemError() {
  return std::strerror(errno != 0 ? errno : EIO);
}

// Seals the staged file when everything was written, keeps the summary,
// and leaves no temporary behind on failure.
bool FinishVectorFile(bool written, StagedFile& final, std::string* error,
                      const VectorExportSummary& summary) {
  if (!written) *error = SystemError();
  bool ok = written && SealStagedFile(final, error);
  lastSummary = summary;
  if (!ok) DiscardStagedFile(final);
  return ok;
}

}  // namespace

// ---- formats --------------------------------------------------------------------

ExportFormat ExportFormatForName(const char* name) {
  size_t length = name != nullptr ? std::strlen(name) : 0;
  auto endsWith = [&](const char* extension) {
    size_t n = std::strlen(extension);
    return length >= n && strncasecmp(name + length - n, extension, n) == 0;
  };
  if (endsWith(".svg")) return ExportFormat::svg;
  if (endsWith(".obj")) return ExportFormat::obj;
  if (endsWith(".gif")) return ExportFormat::gif;
  return ExportFormat::objectFile;
}

const VectorExportSummary& LastVectorExport() {
  return lastSummary;
}

void ResetVectorExports() {
  svgState = SvgExportState{};
  objState = ObjExportState{};
  lastSummary = VectorExportSummary{};
  ResetGifExports();
}

double BytesPerSegment(ExportFormat format) {
  // Measured: an object record is four lines of fixed width; a joined SVG
  // point about 14 characters; an OBJ vertex about 30 and its "l a b" 11
  // (41 bytes a segment for the snowflake at level 12, 36 at level 8).
  switch (format) {
    case ExportFormat::svg:
      return 14.0;
    case ExportFormat::obj:
      return 41.0;
    case ExportFormat::gif:
    case ExportFormat::objectFile:
      break;
  }
  return 170.0;
}

double ForecastExportBytes(ExportFormat format, int level) {
  if (format == ExportFormat::gif) return ForecastGifBytes(level);
  SegmentCount deepest = ForecastDrawing(level).deepest;
  return deepest.more ? 1e30 : static_cast<double>(deepest.value) * BytesPerSegment(format);
}

// ---- the SVG export -------------------------------------------------------------

namespace {

// Starts the picture again from nothing: the window was erased for a new level.
void RestartSvg() {
  SvgExportState& svg = svgState;
  std::fflush(svg.stream);
  if (std::fseek(svg.stream, 0, SEEK_SET) != 0 || ftruncate(fileno(svg.stream), 0) != 0) {
    svg.restartFailed = true;
  }
  BeginSvg(*svg.writer, svg.stream, svg.left, svg.top, svg.width, svg.height);
  svg.level = drawing.currentLevel;
}

void TakeProjectedLine(double h1, double v1, double h2, double v2) {
  if (drawing.currentLevel != svgState.level) RestartSvg();
  AddSvgLine(*svgState.writer, CurrentColor(), h1, v1, h2, v2);
  if (svgState.previous != nullptr) svgState.previous(h1, v1, h2, v2);
}

}  // namespace

bool StageSvgExport(const char* path, void (*draw)(), StagedFile& final, std::string* error) {
  if (!StageFile(path, final, error)) return false;
  SvgExportState& svg = svgState;
  svg = SvgExportState{};
  svg.writer = std::make_unique<SvgWriter>();
  svg.stream = final.stream;
  // Inside the window's outline and on the screen, where its lines are drawn.
  WindowSize size = DrawingWindowSize(WindowSizeIndex());
  Rectangle bounds{};
  SetRectangle(bounds, 0, 0, size.width, size.height);
  if (drawing.drawingWindow != nullptr) bounds = drawing.drawingWindow->bounds;
  svg.left = std::max(bounds.left + 1, 0) - bounds.left;
  svg.top = std::max(bounds.top + 1, 0) - bounds.top;
  svg.width =
      std::max(0, std::min(bounds.right - 1, kScreenWidth - 1) - bounds.left - svg.left + 1);
  svg.height =
      std::max(0, std::min(bounds.bottom - 1, kScreenHeight - 1) - bounds.top - svg.top + 1);
  svg.level = -1;
  RestartSvg();
  svg.previous = drawing.hooks.projectedLine;
  drawing.hooks.projectedLine = TakeProjectedLine;
  draw();
  drawing.hooks.projectedLine = svg.previous;

  VectorExportSummary summary{};
  summary.stopped = drawing.stoppedEarly != 0;
  summary.levelShown = svg.level < 0 ? drawing.currentLevel : svg.level;
  summary.lines = svg.writer->linesWritten;
  char note[96] = "";
  if (summary.stopped) {
    std::snprintf(note, sizeof note, "drawing stopped at level %d of %d: what the window showed",
                  drawing.currentLevel, document.level);
  }
  errno = 0;
  bool written = EndSvg(*svg.writer, note) && !svg.restartFailed;
  svg = SvgExportState{};
  return FinishVectorFile(written, final, error, summary);
}

// ---- the OBJ export -------------------------------------------------------------

namespace {

void TakeSegment(float x1, float y1, float z1, float x2, float y2, float z2) {
  AddObjSegment(*objState.writer, x1, y1, z1, x2, y2, z2);
  if (objState.previous != nullptr) objState.previous(x1, y1, z1, x2, y2, z2);
}

}  // namespace

bool StageObjExport(const char* path, void (*draw)(), ObjForm form, StagedFile& final,
                    std::string* error) {
  if (!StageFile(path, final, error)) return false;
  ObjExportState& obj = objState;
  obj = ObjExportState{};
  obj.writer = std::make_unique<ObjWriter>();
  ObjHeader header{FileNameOf(document.documentFileName), document.level,
                   static_cast<double>(document.turnAngle), nullptr};
  BeginObj(*obj.writer, final.stream, header, form);
  obj.previous = drawing.hooks.exportSegment;
  drawing.hooks.exportSegment = TakeSegment;
  const uint8_t wasActive = document.exportActive;
  document.exportActive = 1;
  draw();
  document.exportActive = wasActive;
  drawing.hooks.exportSegment = obj.previous;

  VectorExportSummary summary{};
  summary.stopped = drawing.stoppedEarly != 0;
  summary.levelShown = drawing.currentLevel;
  summary.lines = obj.writer->segmentCount;
  summary.vertices = obj.writer->vertexCount;
  errno = 0;
  bool written = EndObj(*obj.writer);
  if (written && summary.stopped) {
    written =
        std::fprintf(final.stream, "# drawing stopped at level %d of %d: segments drawn so far\n",
                     drawing.currentLevel, document.level) > 0;
  }
  obj = ObjExportState{};
  return FinishVectorFile(written, final, error, summary);
}

// ---- both -----------------------------------------------------------------------

bool WriteVectorExport(ExportFormat format, const char* path, void (*draw)(), std::string* error) {
  StagedFile staged;
  bool ok = false;
  if (format == ExportFormat::gif) {
    ok = StageGifExport(path, draw, staged, error);
    lastSummary = VectorExportSummary{LastGifExport().frames, 0, LastGifExport().stopped,
                                      drawing.currentLevel};
  } else {
    ok = format == ExportFormat::svg ? StageSvgExport(path, draw, staged, error)
                                     : StageObjExport(path, draw, ObjForm::lines, staged, error);
  }
  if (!ok) return false;
  if (!CommitStagedFile(staged, error)) {
    DiscardStagedFile(staged);
    return false;
  }
  return true;
}
