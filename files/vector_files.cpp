// Sections: formats, the SVG export, the OBJ export, both.
#include "files/vector_files.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "engine/document.h"
#include "engine/drawing_driver.h"
#include "engine/segment_forecast.h"
#include "files/gif_export.h"
#include "files/ordered_batches.h"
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
// The writers' memory comes from allocateVectorWriter and goes back here.
struct FreeWriter {
  void operator()(void* memory) const { ::operator delete(memory); }
};
template <typename Writer>
using WriterMemory = std::unique_ptr<Writer, FreeWriter>;

struct SvgExportState {
  WriterMemory<SvgWriter> writer;
  std::FILE* stream;
  int left, top, width, height;  // the window's content rectangle, in window coordinates
  int16_t level;                 // the level the picture holds; a new level starts it again
  bool restartFailed;
  int restartError;  // why the restart failed
  void (*previous)(double h1, double v1, double h2, double v2);
};

struct ObjExportState {
  WriterMemory<ObjWriter> writer;
  SegmentFunction previous;
};

SvgExportState svgState;
ObjExportState objState;
VectorExportSummary lastSummary;

void* AllocateWithNew(size_t size) {
  return ::operator new(size, std::nothrow);
}

// A writer in memory of its own; none when there is no memory for it.
template <typename Writer>
WriterMemory<Writer> NewWriter() {
  void* memory = allocateVectorWriter(sizeof(Writer));
  return WriterMemory<Writer>(memory != nullptr ? new (memory) Writer{} : nullptr);
}

// Runs draw; false when it ran out of memory on the way, the drawing's
// hooks then restored by the caller.
bool DrawWithin(void (*draw)()) {
  try {
    draw();
    return true;
  } catch (const std::bad_alloc&) {
    drawing.stopRequested = 0;
    return false;
  }
}

// A write that failed stops the drawing: nothing more can reach the file.
void StopAfterFailure(const VectorOutput& output) {
  if (output.failed) drawing.stopRequested = 1;
}

// Seals the staged file when everything was written, keeps the summary,
// and leaves no temporary behind on failure; errorNumber says why it was
// not written.
bool FinishVectorFile(bool written, int errorNumber, StagedFile& final, std::string* error,
                      const VectorExportSummary& summary) {
  if (!written) *error = FileErrorText(errorNumber != 0 ? errorNumber : EIO);
  bool ok = written && SealStagedFile(final, error);
  lastSummary = summary;
  if (!ok) DiscardStagedFile(final);
  return ok;
}

// The export that could not start or ended for want of memory.
bool NoMemory(StagedFile& final, std::string* error) {
  lastSummary = VectorExportSummary{};
  lastSummary.outOfMemory = true;
  *error = FileErrorText(ENOMEM);
  DiscardStagedFile(final);
  return false;
}

}  // namespace

void* (*allocateVectorWriter)(size_t size) = AllocateWithNew;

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
  allocateVectorWriter = AllocateWithNew;
  exportFormatThreads = 0;
  exportBatchRecords = 0;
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

double ForecastExportBytes(ExportFormat format, const DrawingPlan& plan) {
  if (format == ExportFormat::gif) return ForecastGifBytes(plan);
  SegmentCount deepest = plan.forecast.deepest;
  return deepest.more ? 1e30 : static_cast<double>(deepest.value) * BytesPerSegment(format);
}

// ---- the SVG export -------------------------------------------------------------

namespace {

// Starts the picture again from nothing: the window was erased for a new level.
void RestartSvg() {
  SvgExportState& svg = svgState;
  // What the batches hold goes to the file before it is cut; a write that
  // failed on the way is not forgotten with it.
  if (!FlushSvg(*svg.writer) && !svg.restartFailed) {
    svg.restartError = svg.writer->output.errorNumber;
    svg.restartFailed = true;
    drawing.stopRequested = 1;
  }
  std::fflush(svg.stream);
  if (std::fseek(svg.stream, 0, SEEK_SET) != 0 || ftruncate(fileno(svg.stream), 0) != 0) {
    if (!svg.restartFailed) svg.restartError = errno;
    svg.restartFailed = true;
    drawing.stopRequested = 1;
  }
  BeginSvg(*svg.writer, svg.stream, svg.left, svg.top, svg.width, svg.height);
  svg.level = drawing.currentLevel;
}

void TakeProjectedLine(double h1, double v1, double h2, double v2) {
  if (drawing.currentLevel != svgState.level) RestartSvg();
  AddSvgLine(*svgState.writer, CurrentColor(), h1, v1, h2, v2);
  if (SvgFailed(*svgState.writer)) drawing.stopRequested = 1;
  if (svgState.previous != nullptr) svgState.previous(h1, v1, h2, v2);
}

}  // namespace

bool StageSvgExport(const char* path, void (*draw)(), StagedFile& final, std::string* error) {
  if (!StageFile(path, final, error)) return false;
  SvgExportState& svg = svgState;
  svg = SvgExportState{};
  svg.writer = NewWriter<SvgWriter>();
  if (svg.writer == nullptr) return NoMemory(final, error);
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
  const bool drawn = DrawWithin(draw);
  drawing.hooks.projectedLine = svg.previous;
  if (!drawn) {
    FlushSvg(*svg.writer);  // ends its threads; the file goes
    svg = SvgExportState{};
    return NoMemory(final, error);
  }
  // A last level that drew no line still erased the window: so does the picture.
  if (!drawing.stoppedEarly && svg.level != drawing.currentLevel) RestartSvg();

  VectorExportSummary summary{};
  summary.stopped = drawing.stoppedEarly != 0;
  summary.levelShown = svg.level < 0 ? drawing.currentLevel : svg.level;
  char note[96] = "";
  if (summary.stopped) {
    std::snprintf(note, sizeof note, "drawing stopped at level %d of %d: what the window showed",
                  drawing.currentLevel, document.level);
  }
  errno = 0;
  bool written = EndSvg(*svg.writer, note) && !svg.restartFailed;
  summary.lines = svg.writer->linesWritten;  // counted as the batches were written
  const int errorNumber = svg.restartFailed ? svg.restartError : svg.writer->output.errorNumber;
  svg = SvgExportState{};
  return FinishVectorFile(written, errorNumber, final, error, summary);
}

// ---- the OBJ export -------------------------------------------------------------

namespace {

void TakeSegment(float x1, float y1, float z1, float x2, float y2, float z2) {
  AddObjSegment(*objState.writer, x1, y1, z1, x2, y2, z2);
  StopAfterFailure(objState.writer->output);
  if (objState.previous != nullptr) objState.previous(x1, y1, z1, x2, y2, z2);
}

}  // namespace

bool StageObjExport(const char* path, void (*draw)(), ObjForm form, StagedFile& final,
                    std::string* error) {
  if (!StageFile(path, final, error)) return false;
  ObjExportState& obj = objState;
  obj = ObjExportState{};
  obj.writer = NewWriter<ObjWriter>();
  if (obj.writer == nullptr) return NoMemory(final, error);
  ObjHeader header{FileNameOf(document.documentFileName), document.level,
                   static_cast<double>(document.turnAngle), nullptr};
  if (!BeginObj(*obj.writer, final.stream, header, form)) {
    obj = ObjExportState{};
    return NoMemory(final, error);
  }
  obj.previous = drawing.hooks.exportSegment;
  drawing.hooks.exportSegment = TakeSegment;
  const uint8_t wasActive = document.exportActive;
  document.exportActive = 1;
  const bool drawn = DrawWithin(draw);
  document.exportActive = wasActive;
  drawing.hooks.exportSegment = obj.previous;
  if (!drawn) {
    EndObj(*obj.writer);  // ends its threads; the file goes
    obj = ObjExportState{};
    return NoMemory(final, error);
  }

  VectorExportSummary summary{};
  summary.stopped = drawing.stoppedEarly != 0;
  summary.levelShown = drawing.currentLevel;
  summary.lines = obj.writer->segmentCount;
  summary.vertices = obj.writer->vertexCount;
  errno = 0;
  bool written = EndObj(*obj.writer);
  int errorNumber = obj.writer->output.errorNumber;
  if (written && summary.stopped) {
    written =
        std::fprintf(final.stream, "# drawing stopped at level %d of %d: segments drawn so far\n",
                     drawing.currentLevel, document.level) > 0;
    if (!written) errorNumber = errno;
  }
  obj = ObjExportState{};
  return FinishVectorFile(written, errorNumber, final, error, summary);
}

// ---- both -----------------------------------------------------------------------

bool WriteVectorExport(ExportFormat format, const char* path, void (*draw)(), std::string* error) {
  StagedFile staged;
  bool ok = false;
  if (format == ExportFormat::gif) {
    ok = StageGifExport(path, draw, staged, error);
    lastSummary = VectorExportSummary{};
    lastSummary.lines = LastGifExport().frames;
    lastSummary.stopped = LastGifExport().stopped;
    lastSummary.levelShown = drawing.currentLevel;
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
