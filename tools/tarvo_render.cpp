// tarvo-render: draws a document without a window, with the same engine and
// port code as the program, and writes what the drawing window would show.
//
//   tarvo-render [--level N] [--window-size K] [--png OUT.png]
//                [--qx OUT.qx] [--svg OUT.svg] [--gif OUT.gif]
//                [--obj OUT.obj [--obj-polylines | --obj-separate]]
//                [--ls OUT.ls] [--count] [--threads N] [--] [DOCUMENT]
//
// It reads and draws as the program does: the program's start state (as
// without a preferences file), the control window's limits on the level
// and the turn angle. Every output is written to a temporary file of its
// own first and renamed into place only when all of them were written, so
// a failure leaves every existing file as it was.
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cinttypes>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include <getopt.h>
#include <unistd.h>

#include "engine/document.h"
#include "engine/drawing_driver.h"
#include "engine/drawing_plan.h"
#include "engine/interpreter.h"
#include "engine/parallel_drawing.h"
#include "engine/projection.h"
#include "engine/segment_forecast.h"
#include "files/document_file.h"
#include "files/gif_export.h"
#include "files/object_export.h"
#include "files/ordered_batches.h"
#include "files/vector_export.h"
#include "files/vector_files.h"
#include "platform/bounded_text.h"
#include "platform/directory.h"
#include "platform/display.h"
#include "platform/file_replace.h"
#include "platform/png_writer.h"
#include "platform/staged_outputs.h"
#include "program/record_resets.h"
#include "toolkit/graphics/colour_roles.h"
#include "toolkit/graphics/port.h"
#include "toolkit/graphics/raster.h"
#include "tools/control_values.h"
#include "tools/deepest_level.h"
#include "tools/figure_window.h"
#include "tools/render_outputs.h"

namespace {

constexpr int kUsageStatus = 2;

struct RenderOptions {
  const char* documentPath;  // none: the default document
  int level;                 // -1: the document's own
  int windowSizeIndex;
  const char* pngPath;
  const char* lsPath;
  const char* qxPath;
  const char* svgPath;
  const char* objPath;
  const char* gifPath;
  ObjForm objForm;
  bool objFormGiven;
  bool count;
  bool forceSize;  // no check of the free space before drawing
  int threads;     // threads drawing the deepest level; 0: the cores it may run on
};

const char kUsage[] =
    "usage: tarvo-render [--level N] [--window-size K] [--png OUT.png]\n"
    "                    [--qx OUT.qx] [--svg OUT.svg] [--gif OUT.gif]\n"
    "                    [--obj OUT.obj [--obj-polylines | --obj-separate]]\n"
    "                    [--ls OUT.ls] [--count] [--force-size] [--threads N] [--] [DOCUMENT]\n"
    "  DOCUMENT         the document to draw (default: the built-in Koch snowflake)\n"
    "  --level N        draw levels 1..N instead of the document's level (0..10000)\n"
    "  --window-size K  drawing window size 0..3: 320x200, 320x320, 400x400, 640x400 (default 2)\n"
    "  --png OUT.png    write the drawing window, its outline included, as a palette PNG:\n"
    "                   321x201, 321x321, 401x401, 640x401 pixels\n"
    "  --qx OUT.qx      export the deepest level as a wireframe object file\n"
    "  --svg OUT.svg    write what the drawing window shows inside its outline as an SVG\n"
    "                   picture: 319x199, 319x319, 399x399, 638x399 pixels\n"
    "  --gif OUT.gif    write the drawing window as it grows, level by level, as an\n"
    "                   animated GIF of the PNG's size\n"
    "  --obj OUT.obj    export the deepest level as Wavefront OBJ lines, one \"l a b\"\n"
    "                   for every segment, joined segments sharing their vertex\n"
    "  --obj-polylines  with --obj: joined segments as one polyline \"l a b c ...\"\n"
    "  --obj-separate   with --obj: two vertices for every segment, one line each\n"
    "  --ls OUT.ls      write the document as the program saves it, with the level drawn\n"
    "  --count          print \"level L: N segments, S steps\" for each level, without drawing\n"
    "  --force-size     write even when the outputs may not fit in the free space\n"
    "  --threads N      draw the deepest level and long levels below it on N threads, 1..256\n"
    "                   (default: the cores it may run on; 1 draws on one thread; the GIF\n"
    "                   draws on one thread always; exports format their records on N\n"
    "                   threads, by default up to 4)\n"
    "  -h, --help       print this help; --version prints the version\n"
    "  --               ends the options: what follows is the document\n"
    "Values follow as --level 5 or --level=5. An output named - goes to standard output\n"
    "(one at most, not with --count). At least one output is required. With --png,\n"
    "prints \"N segments in S s\" after drawing (on standard error when an output goes\n"
    "to standard output).\n";

int Fail(const char* message, const char* detail = nullptr) {
  if (detail != nullptr) {
    std::fprintf(stderr, "tarvo-render: %s: %s\n", message, detail);
  } else {
    std::fprintf(stderr, "tarvo-render: %s\n", message);
  }
  return kUsageStatus;
}

// A whole decimal number within low..high: decimal digits and nothing
// else (no sign, no blanks).
bool ParseNumber(const char* text, long low, long high, int* value) {
  if (text == nullptr || *text == '\0') return false;
  for (const char* c = text; *c != '\0'; ++c) {
    if (*c < '0' || *c > '9') return false;
  }
  errno = 0;
  char* end = nullptr;
  long parsed = std::strtol(text, &end, 10);
  if (errno != 0 || *end != '\0' || parsed < low || parsed > high) return false;
  *value = static_cast<int>(parsed);
  return true;
}

bool ToStandardOutput(const char* path) {
  return path != nullptr && std::strcmp(path, "-") == 0;
}

// The options, one code each; the codes start above every character so
// that getopt_long's '?' and ':' never clash with them.
enum OptionCode {
  kOptionLevel = 256,
  kOptionWindowSize,
  kOptionPng,
  kOptionQx,
  kOptionSvg,
  kOptionObj,
  kOptionObjSeparate,
  kOptionObjPolylines,
  kOptionGif,
  kOptionLs,
  kOptionCount,
  kOptionForceSize,
  kOptionThreads,
  kOptionHelp,
  kOptionVersion,
  kOptionEnd
};

const option kLongOptions[] = {
    {"level", required_argument, nullptr, kOptionLevel},
    {"window-size", required_argument, nullptr, kOptionWindowSize},
    {"png", required_argument, nullptr, kOptionPng},
    {"qx", required_argument, nullptr, kOptionQx},
    {"svg", required_argument, nullptr, kOptionSvg},
    {"obj", required_argument, nullptr, kOptionObj},
    {"obj-separate", no_argument, nullptr, kOptionObjSeparate},
    {"obj-polylines", no_argument, nullptr, kOptionObjPolylines},
    {"gif", required_argument, nullptr, kOptionGif},
    {"ls", required_argument, nullptr, kOptionLs},
    {"count", no_argument, nullptr, kOptionCount},
    {"force-size", no_argument, nullptr, kOptionForceSize},
    {"threads", required_argument, nullptr, kOptionThreads},
    {"help", no_argument, nullptr, kOptionHelp},
    {"version", no_argument, nullptr, kOptionVersion},
    {nullptr, 0, nullptr, 0},
};

// The option's name as written on the command line, for messages.
std::string OptionName(int code) {
  for (const option& entry : kLongOptions) {
    if (entry.name != nullptr && entry.val == code) return std::string("--") + entry.name;
  }
  return code == 'h' ? "-h" : "";
}

// What the command line asks for beyond a drawing.
enum class Asked { render, help, version };

// Fills options from the arguments; returns 0, or the exit status after a
// message.
int ParseArguments(int argc, char** argv, RenderOptions* options, Asked* asked) {
  *options = RenderOptions{nullptr, -1,      2,       nullptr, nullptr,
                           nullptr, nullptr, nullptr, nullptr, ObjForm::lines,
                           false,   false,   false,   0};
  *asked = Asked::render;
  bool seen[kOptionEnd] = {};
  opterr = 0;  // the messages are ours, in our one-line form
  optind = 0;  // a fresh scan, with GNU reordering of the documents
  for (;;) {
    int index = -1;
    int code = getopt_long(argc, argv, ":h", kLongOptions, &index);
    if (code == -1) break;
    if (code == '?') {
      // An unknown option, or one given a value it does not take.
      const char* written = argv[optind - 1];
      if (optopt >= kOptionLevel && optopt < kOptionEnd && std::strncmp(written, "--", 2) == 0) {
        return Fail("option takes no value", written);
      }
      if (optopt != 0 && std::strncmp(written, "--", 2) != 0) {
        const char shortOption[] = {'-', static_cast<char>(optopt), '\0'};
        return Fail("unknown option", shortOption);
      }
      return Fail("unknown option", written);
    }
    if (code == ':') return Fail(("missing value for " + OptionName(optopt)).c_str());
    if (code == 'h') code = kOptionHelp;
    if (seen[code]) return Fail("option given more than once", OptionName(code).c_str());
    seen[code] = true;
    const char* text = optarg;
    const char** path = nullptr;
    switch (code) {
      case kOptionHelp:
        *asked = Asked::help;
        return 0;
      case kOptionVersion:
        *asked = Asked::version;
        return 0;
      case kOptionLevel:
        if (!ParseNumber(text, 0, kMaxLevel, &options->level)) {
          return Fail("level must be a whole number from 0 to 10000", text);
        }
        break;
      case kOptionWindowSize:
        if (!ParseNumber(text, 0, 3, &options->windowSizeIndex)) {
          return Fail("window size must be 0, 1, 2 or 3", text);
        }
        break;
      case kOptionPng:
        path = &options->pngPath;
        break;
      case kOptionQx:
        path = &options->qxPath;
        break;
      case kOptionSvg:
        path = &options->svgPath;
        break;
      case kOptionObj:
        path = &options->objPath;
        break;
      case kOptionLs:
        path = &options->lsPath;
        break;
      case kOptionGif:
        path = &options->gifPath;
        break;
      case kOptionObjSeparate:
      case kOptionObjPolylines:
        if (options->objFormGiven) {
          return Fail("--obj-polylines and --obj-separate exclude each other");
        }
        options->objForm = code == kOptionObjSeparate ? ObjForm::separate : ObjForm::polylines;
        options->objFormGiven = true;
        break;
      case kOptionCount:
        options->count = true;
        break;
      case kOptionForceSize:
        options->forceSize = true;
        break;
      case kOptionThreads:
        if (!ParseNumber(text, 1, 256, &options->threads)) {
          return Fail("threads must be a whole number from 1 to 256", text);
        }
        break;
      default:
        return Fail("unknown option", argv[optind - 1]);
    }
    if (path != nullptr) {
      if (*text == '\0') return Fail(("missing value for " + OptionName(code)).c_str());
      *path = text;
    }
  }
  for (int i = optind; i < argc; ++i) {
    if (options->documentPath != nullptr) return Fail("more than one document given", argv[i]);
    options->documentPath = argv[i];
  }
  if (options->pngPath == nullptr && options->lsPath == nullptr && options->qxPath == nullptr &&
      options->svgPath == nullptr && options->objPath == nullptr && options->gifPath == nullptr &&
      !options->count) {
    return Fail("no output asked for (use --png, --qx, --svg, --gif, --obj, --ls or --count)");
  }
  if (options->objFormGiven && options->objPath == nullptr) {
    return Fail(options->objForm == ObjForm::separate ? "--obj-separate needs --obj"
                                                      : "--obj-polylines needs --obj");
  }
  const char* outputs[] = {options->pngPath, options->qxPath,  options->svgPath,
                           options->objPath, options->gifPath, options->lsPath};
  int toStandardOutput = options->count ? 1 : 0;
  for (const char* output : outputs)
    toStandardOutput += ToStandardOutput(output) ? 1 : 0;
  if (toStandardOutput > 1) {
    return Fail("only one output can go to standard output (- or --count)");
  }
  return 0;
}

// A count as --count prints it: the number, or "more than" the largest.
std::string CountText(SegmentCount count) {
  return count.more ? "more than " + std::to_string(UINT64_MAX) : std::to_string(count.value);
}

// Prints the segments each level 1..level outputs and the interpreter's
// steps on the way, from the rules alone; level 0 draws nothing.
void PrintSegmentCounts(int level) {
  if (level < 1) std::printf("level %d: 0 segments, 0 steps\n", level);
  for (int shown = 1; shown <= level; ++shown) {
    const LevelForecast count = PlannedLevel(drawingPlan, shown);
    std::printf("level %d: %s segments, %s steps\n", shown, CountText(count.segments).c_str(),
                CountText(count.steps).c_str());
  }
  std::fflush(stdout);
}

double drawingSeconds;

// The drawing of every output, timed for the summary line.
void TimedDrawing() {
  auto started = std::chrono::steady_clock::now();
  DrawPlannedLevels();
  std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - started;
  drawingSeconds = seconds.count();
}

// The outputs of a run, staged until all of them are written.
struct Outputs {
  std::vector<StagedFile> staged;
  ~Outputs() {
    for (StagedFile& file : staged)
      DiscardStagedFile(file);
  }
};

// What went wrong with a file: its name and the reason.
std::string Reason(const char* path, const std::string& error) {
  return error.empty() ? std::string(path) : std::string(path) + ": " + error;
}

// The exports that listen to the one drawing, each wrapped round the
// next: the innermost draws. The first failure is kept for the message.
struct ExportLayer {
  enum Kind { objectFile, svg, obj, gif } kind;
  const char* path;
};

struct LayeredDrawing {
  std::vector<ExportLayer> layers;
  size_t next;
  ObjForm objForm;
  Outputs* outputs;
  const char* failedWhat;
  std::string failure;
};

LayeredDrawing layered;

void DrawThroughLayers() {
  if (layered.next == layered.layers.size()) {
    TimedDrawing();
    return;
  }
  const ExportLayer layer = layered.layers[layered.next++];
  StagedFile staged;
  std::string error;
  bool ok = false;
  const char* what = "";
  switch (layer.kind) {
    case ExportLayer::objectFile:
      what = "cannot write the object file";
      ok = StageExport(layer.path, DrawThroughLayers, staged);
      if (!ok) error = LastExportError();
      break;
    case ExportLayer::svg:
      what = "cannot write SVG";
      ok = StageSvgExport(layer.path, DrawThroughLayers, staged, &error);
      break;
    case ExportLayer::obj:
      what = "cannot write OBJ";
      ok = StageObjExport(layer.path, DrawThroughLayers, layered.objForm, staged, &error);
      break;
    case ExportLayer::gif:
      what = "cannot write GIF";
      ok = StageGifExport(layer.path, DrawThroughLayers, staged, &error);
      break;
  }
  if (ok) {
    layered.outputs->staged.push_back(staged);
  } else if (layered.failedWhat == nullptr) {
    layered.failedWhat = what;
    layered.failure = Reason(layer.path, error);
  }
}

// A progress line on standard error while a long drawing runs, when a
// person is there to read it.
struct Progress {
  uint64_t startMicros;
  uint64_t lastMicros;
  SegmentCount total;  // the interpreter's steps: the work, whatever it draws
  bool shown;
};

Progress progress;

void ShowProgress() {
  ServiceDisplayWhenDue();
  uint64_t now = MonotonicMicros();
  if (now - progress.startMicros < 1000000 || now - progress.lastMicros < 200000) return;
  progress.lastMicros = now;
  int done = ProgressPercent(interpreter.stepCount, progress.total.more ? 0 : progress.total.value);
  std::fprintf(stderr, "\rtarvo-render: level %d of %d, %d%% of %" PRIu64 " steps",
               drawing.currentLevel, document.level, done, progress.total.value);
  std::fflush(stderr);
  progress.shown = true;
}

void StartProgress() {
  if (!isatty(STDERR_FILENO)) return;
  progress = Progress{MonotonicMicros(), 0, drawingPlan.forecast.steps, false};
  drawing.hooks.pollInterrupt = ShowProgress;
  drawing.hooks.pollOnlyWithWork = true;
}

void EndProgress() {
  if (progress.shown) std::fputs("\r\033[K", stderr);
  drawing.hooks.pollInterrupt = nullptr;
}

// An output asked for on standard output is written as a file first, as
// every other output, over an empty file of our own made in $TMPDIR, and
// copied out only once all of them were written; the file goes when the
// run ends.
struct StandardOutput {
  std::string path;  // ours; empty when none was made
  ~StandardOutput() {
    if (path.empty()) return;
    unlink(path.c_str());
    ForgetTemporary(path.c_str());
  }
};

// Points *path, when it is "-", at a new empty file of ours ending in
// suffix; false, with *error set, when none can be made.
bool RedirectToOwnFile(const char** path, const char* suffix, StandardOutput* out,
                       std::string* error) {
  if (!ToStandardOutput(*path)) return true;
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") +
                        "/tarvo-render-XXXXXX" + suffix;
  std::vector<char> nameBuffer(pattern.begin(), pattern.end());
  nameBuffer.push_back('\0');
  int made = mkstemps(nameBuffer.data(), static_cast<int>(std::strlen(suffix)));
  if (made < 0) {
    *error = pattern + ": " + std::strerror(errno);
    return false;
  }
  close(made);
  out->path = nameBuffer.data();
  // A signal before the end removes it with the run's temporaries.
  RememberTemporary(out->path.c_str());
  *path = out->path.c_str();
  return true;
}

// Copies the written file to standard output; false, with *error set,
// when standard output does not take all of it.
bool CopyToStandardOutput(const std::string& path, std::string* error) {
  std::FILE* in = std::fopen(path.c_str(), "rb");
  if (in == nullptr) {
    *error = std::strerror(errno);
    return false;
  }
  char buffer[1 << 16];
  bool ok = true;
  size_t length = 0;
  errno = 0;
  while (ok && (length = std::fread(buffer, 1, sizeof buffer, in)) > 0) {
    ok = std::fwrite(buffer, 1, length, stdout) == length;
  }
  ok = ok && !std::ferror(in) && std::fflush(stdout) == 0;
  if (!ok) *error = std::strerror(errno != 0 ? errno : EIO);
  std::fclose(in);
  return ok;
}

// Each output once, and room for them all unless forced; 0, or the exit
// status after a message.
int CheckOutputs(const RenderOptions& options) {
  const SegmentCount deepest = drawingPlan.forecast.deepest;
  const double segments = deepest.more ? 1e30 : static_cast<double>(deepest.value);
  auto bytes = [&](ExportFormat format) { return segments * BytesPerSegment(format); };
  std::vector<PlannedOutput> planned;
  if (options.pngPath != nullptr) planned.push_back({options.pngPath, 0.0});
  if (options.lsPath != nullptr) planned.push_back({options.lsPath, 0.0});
  if (options.qxPath != nullptr)
    planned.push_back({options.qxPath, bytes(ExportFormat::objectFile)});
  if (options.svgPath != nullptr) planned.push_back({options.svgPath, bytes(ExportFormat::svg)});
  if (options.objPath != nullptr) {
    // Separate lines repeat every vertex.
    planned.push_back({options.objPath,
                       bytes(ExportFormat::obj) * (options.objForm == ObjForm::separate ? 2 : 1)});
  }
  if (options.gifPath != nullptr) {
    planned.push_back({options.gifPath, ForecastExportBytes(ExportFormat::gif, drawingPlan)});
  }
  if (const char* twice = PathGivenTwice(planned)) {
    return Fail("the same file given to two outputs", twice);
  }
  // A name too long, a folder missing, a file that may not be replaced:
  // said before the drawing, not after it.
  for (const PlannedOutput& output : planned) {
    std::string target;
    if (!LinkTarget(output.path, &target) || !TargetReplaceable(target)) {
      return Fail("cannot write", Reason(output.path, FileErrorText(errno)).c_str());
    }
  }
  std::string message, folder;
  if (!options.forceSize && !OutputsFit(planned, &message, &folder)) {
    return Fail(message.c_str(), (folder + " (--force-size writes anyway)").c_str());
  }
  return 0;
}

int Render(int argc, char** argv) {
  // A file size limit makes writes fail (EFBIG) instead of killing the
  // process, so that it is reported and cleaned up as a full disk.
  std::signal(SIGXFSZ, SIG_IGN);
  RemoveTemporariesOnSignals();
  // A reader that goes away early is a failed write, reported, not a kill.
  std::signal(SIGPIPE, SIG_IGN);
  RenderOptions options;
  Asked asked = Asked::render;
  if (int status = ParseArguments(argc, argv, &options, &asked); status != 0) {
    std::fputs(kUsage, stderr);
    return status;
  }
  if (asked == Asked::help) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (asked == Asked::version) {
    std::printf("tarvo-render %s\n", TARVO_VERSION);
    return 0;
  }
  // The name the document is saved under: its own when written to
  // standard output.
  const char* lsName = options.lsPath != nullptr ? FileNameOf(options.lsPath) : "";
  if (ToStandardOutput(options.lsPath)) {
    lsName = options.documentPath != nullptr ? FileNameOf(options.documentPath) : "";
  }
  StandardOutput standardOutput;
  {
    std::string error;
    const struct {
      const char** path;
      const char* suffix;
    } redirected[] = {{&options.pngPath, ".png"}, {&options.qxPath, ".qx"},
                      {&options.svgPath, ".svg"}, {&options.objPath, ".obj"},
                      {&options.gifPath, ".gif"}, {&options.lsPath, ".ls"}};
    for (const auto& output : redirected) {
      if (!RedirectToOwnFile(output.path, output.suffix, &standardOutput, &error)) {
        return Fail("cannot make a temporary file", error.c_str());
      }
    }
  }
  // The summary keeps out of the way of an output on standard output.
  std::FILE* summary = standardOutput.path.empty() ? stdout : stderr;

  ResetRecordsThrough<ResetLayer::files>();
  UseDisplayBackend(&headlessBackend);
  // The program's start state, as without a preferences file.
  SetStartPreferences();
  // The window size is the program's own, never a document's: --ls stores this one.
  document.preferenceFlags[kWindowSizeIndexByte] = static_cast<uint8_t>(options.windowSizeIndex);
  if (options.documentPath != nullptr && !ReadDocumentFile(options.documentPath)) {
    return Fail("cannot read document", options.documentPath);
  }
  // The exports name the document's file, as the program's do.
  if (options.documentPath != nullptr) {
    CopyText(document.documentFileName, FileNameOf(options.documentPath));
  }
  if (options.level >= 0) document.level = static_cast<int16_t>(options.level);
  // Read back through the control window's text and limits, as the
  // program does before every drawing and save.
  ReadBackControlValues();
  // One plan for the counts, the size check, the progress and the drawing.
  PlanDrawing();
  if (options.count) PrintSegmentCounts(document.level);
  if (int status = CheckOutputs(options); status != 0) return status;

  Outputs outputs;
  std::string error;
  bool drawn = false;
  if (options.pngPath != nullptr || options.qxPath != nullptr || options.svgPath != nullptr ||
      options.objPath != nullptr || options.gifPath != nullptr) {
    InitScreen();
    OpenFigureWindow(options.windowSizeIndex);
    SetDrawColor(kOutlineColor);
    // One drawing serves every output: each export listens to it.
    layered = LayeredDrawing{{}, 0, options.objForm, &outputs, nullptr, ""};
    if (options.qxPath != nullptr)
      layered.layers.push_back({ExportLayer::objectFile, options.qxPath});
    if (options.svgPath != nullptr) layered.layers.push_back({ExportLayer::svg, options.svgPath});
    if (options.objPath != nullptr) layered.layers.push_back({ExportLayer::obj, options.objPath});
    if (options.gifPath != nullptr) layered.layers.push_back({ExportLayer::gif, options.gifPath});
    // The object file, the OBJ and the SVG take the segments and lines in
    // order from the threads; the GIF keeps the drawing on one thread.
    UseThreads(options.threads > 0 ? options.threads : MachineThreads());
    exportFormatThreads = options.threads;
    // Only the GIF shows the levels before the deepest.
    if (options.gifPath == nullptr) SkipToDeepestLevel();
    // Without a picture the deepest level's pixels reach no output.
    drawing.exportOnly =
        options.pngPath == nullptr && options.svgPath == nullptr && options.gifPath == nullptr;
    StartProgress();
    DrawThroughLayers();
    EndProgress();
    if (layered.failedWhat != nullptr) return Fail(layered.failedWhat, layered.failure.c_str());
    drawn = true;

    if (options.pngPath != nullptr) {
      const Rectangle& bounds = figureWindow.bounds;
      StagedFile png;
      bool written = StageFile(options.pngPath, png, &error);
      if (written) {
        outputs.staged.push_back(png);
        StagedFile& staged = outputs.staged.back();
        written = WriteScreenPngTo(staged.stream, bounds.left, bounds.top, bounds.right,
                                   bounds.bottom, &error) &&
                  SealStagedFile(staged, &error);
      }
      if (!written) return Fail("cannot write PNG", Reason(options.pngPath, error).c_str());
    }
    SetVideoMode(kVideoModeRestore);
  }
  if (options.lsPath != nullptr) {
    StagedFile ls;
    bool written = StageFile(options.lsPath, ls, &error);
    if (written) {
      outputs.staged.push_back(ls);
      StagedFile& staged = outputs.staged.back();
      errno = 0;
      written = WriteDocumentTo(staged.stream, lsName, document.level);
      if (!written) error = std::strerror(errno != 0 ? errno : EIO);
      written = written && SealStagedFile(staged, &error);
    }
    if (!written) return Fail("cannot write document", Reason(options.lsPath, error).c_str());
  }
  // Everything is written: only now do the outputs take their names, all
  // of them or none.
  std::string failed;
  if (!CommitTogether(outputs.staged, &failed, &error)) {
    return Fail("cannot write", Reason(failed.c_str(), error).c_str());
  }
  if (!standardOutput.path.empty() && !CopyToStandardOutput(standardOutput.path, &error)) {
    return Fail("cannot write to standard output", error.c_str());
  }
  if (drawn) {
    std::fprintf(summary, "%" PRIu64 " segments in %.3f s\n", interpreter.segmentCount,
                 drawingSeconds);
    std::fflush(summary);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Render(argc, argv);
  } catch (const std::bad_alloc&) {
    // What was staged went with the unwinding; what was on its way goes here.
    RemoveOwnTemporaries();
    return Fail("out of memory");
  }
}
