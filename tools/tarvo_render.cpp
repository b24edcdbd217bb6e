// tarvo-render: draws a document without a window, with the same engine and
// port code as the program, and writes what the drawing window would show.
//
//   tarvo-render [DOCUMENT] [--level N] [--window-size K] [--png OUT.png]
//                [--qx OUT.qx] [--ls OUT.ls] [--count]
#include <cerrno>
#include <chrono>
#include <cinttypes>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/document.h"
#include "engine/drawing_driver.h"
#include "engine/interpreter.h"
#include "engine/projection.h"
#include "engine/rules.h"
#include "engine/segment_count.h"
#include "files/document_file.h"
#include "files/object_export.h"
#include "platform/display.h"
#include "platform/png_writer.h"
#include "shell/figure_window.h"
#include "toolkit/graphics/port.h"
#include "toolkit/graphics/raster.h"

namespace {

constexpr int kUsageStatus = 2;

struct RenderOptions {
  const char* documentPath;  // none: the default document
  int level;                 // -1: the document's own
  int windowSizeIndex;
  const char* pngPath;
  const char* lsPath;
  const char* qxPath;
  bool count;
};

const char kUsage[] =
    "usage: tarvo-render [DOCUMENT] [--level N] [--window-size K] [--png OUT.png]\n"
    "                    [--qx OUT.qx] [--ls OUT.ls] [--count]\n"
    "  DOCUMENT         the document to draw (default: the built-in Koch snowflake)\n"
    "  --level N        draw levels 1..N instead of the document's level (0..10000)\n"
    "  --window-size K  drawing window size 0..3: 320x200, 320x320, 400x400, 640x400 (default 2)\n"
    "  --png OUT.png    write the drawing window as a palette PNG\n"
    "  --qx OUT.qx      export the deepest level as a wireframe object file\n"
    "  --ls OUT.ls      write the document as the program saves it, with the level drawn\n"
    "  --count          print \"level L: N segments\" for each level, without drawing\n"
    "At least one output is required. With --png, prints \"N segments in S s\" after drawing.\n";

int Fail(const char* message, const char* detail = nullptr) {
  if (detail != nullptr) {
    std::fprintf(stderr, "tarvo-render: %s: %s\n", message, detail);
  } else {
    std::fprintf(stderr, "tarvo-render: %s\n", message);
  }
  return kUsageStatus;
}

// A whole decimal number within low..high, nothing else.
bool ParseNumber(const char* text, long low, long high, int* value) {
  if (text == nullptr || *text == '\0') return false;
  errno = 0;
  char* end = nullptr;
  long parsed = std::strtol(text, &end, 10);
  if (errno != 0 || *end != '\0' || parsed < low || parsed > high) return false;
  *value = static_cast<int>(parsed);
  return true;
}

// Fills options from the arguments; returns 0, or the exit status after a
// message.
int ParseArguments(int argc, char** argv, RenderOptions* options, bool* helpOnly) {
  *options = RenderOptions{nullptr, -1, 2, nullptr, nullptr, nullptr, false};
  *helpOnly = false;
  for (int i = 1; i < argc; ++i) {
    const char* argument = argv[i];
    auto value = [&](const char* name) -> const char* {
      if (i + 1 >= argc) return nullptr;
      (void)name;
      return argv[++i];
    };
    if (std::strcmp(argument, "--help") == 0 || std::strcmp(argument, "-h") == 0) {
      *helpOnly = true;
      return 0;
    } else if (std::strcmp(argument, "--level") == 0) {
      const char* text = value(argument);
      if (text == nullptr) return Fail("missing value for --level");
      if (!ParseNumber(text, 0, kMaxLevel, &options->level)) {
        return Fail("level must be a whole number from 0 to 10000", text);
      }
    } else if (std::strcmp(argument, "--window-size") == 0) {
      const char* text = value(argument);
      if (text == nullptr) return Fail("missing value for --window-size");
      if (!ParseNumber(text, 0, 3, &options->windowSizeIndex)) {
        return Fail("window size must be 0, 1, 2 or 3", text);
      }
    } else if (std::strcmp(argument, "--png") == 0) {
      const char* text = value(argument);
      if (text == nullptr || *text == '\0') return Fail("missing value for --png");
      options->pngPath = text;
    } else if (std::strcmp(argument, "--qx") == 0) {
      const char* text = value(argument);
      if (text == nullptr || *text == '\0') return Fail("missing value for --qx");
      options->qxPath = text;
    } else if (std::strcmp(argument, "--ls") == 0) {
      const char* text = value(argument);
      if (text == nullptr || *text == '\0') return Fail("missing value for --ls");
      options->lsPath = text;
    } else if (std::strcmp(argument, "--count") == 0) {
      options->count = true;
    } else if (argument[0] == '-' && argument[1] != '\0') {
      return Fail("unknown option", argument);
    } else if (options->documentPath == nullptr) {
      options->documentPath = argument;
    } else {
      return Fail("more than one document given", argument);
    }
  }
  if (options->pngPath == nullptr && options->lsPath == nullptr && options->qxPath == nullptr &&
      !options->count) {
    return Fail("no output asked for (use --png, --qx, --ls or --count)");
  }
  return 0;
}

// Prints the segments each level 1..level outputs, from the rules alone.
void PrintSegmentCounts(int level) {
  PrepareRules();
  SegmentCounter counter;
  StartSegmentCounter(&counter);
  for (int shown = 1; shown <= level; ++shown) {
    SegmentCount count = CountNextLevel(&counter);
    if (count.more) {
      std::printf("level %d: more than %" PRIu64 " segments\n", shown, UINT64_MAX);
    } else {
      std::printf("level %d: %" PRIu64 " segments\n", shown, count.value);
    }
  }
  std::fflush(stdout);
}

// The file name without its folders.
const char* BaseName(const char* path) {
  const char* slash = std::strrchr(path, '/');
  return slash != nullptr ? slash + 1 : path;
}

double drawingSeconds;

// The drawing of every output, timed for the summary line.
void TimedDrawing() {
  auto started = std::chrono::steady_clock::now();
  DrawDocumentLevels();
  std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - started;
  drawingSeconds = seconds.count();
}

}  // namespace

int main(int argc, char** argv) {
  RenderOptions options;
  bool helpOnly = false;
  if (int status = ParseArguments(argc, argv, &options, &helpOnly); status != 0) {
    std::fputs(kUsage, stderr);
    return status;
  }
  if (helpOnly) {
    std::fputs(kUsage, stdout);
    return 0;
  }

  ResetDrawingPath();
  UseDisplayBackend(&headlessBackend);
  // The window size is the program's own, never a document's: --ls stores this one.
  document.preferenceFlags[kWindowSizeIndexByte] = static_cast<uint8_t>(options.windowSizeIndex);
  if (options.documentPath != nullptr && !ReadDocumentFile(options.documentPath)) {
    return Fail("cannot read document", options.documentPath);
  }
  if (options.level >= 0) document.level = static_cast<int16_t>(options.level);
  if (options.count) PrintSegmentCounts(document.level);

  if (options.pngPath != nullptr || options.qxPath != nullptr) {
    InitScreen();
    OpenFigureWindow(options.windowSizeIndex);
    SetDrawColor(0);
    // One drawing serves both outputs: the export collects its deepest level.
    if (options.qxPath != nullptr) {
      if (!ExportObjects(options.qxPath, TimedDrawing)) {
        return Fail("cannot write the object file", options.qxPath);
      }
    } else {
      TimedDrawing();
    }
    std::printf("%" PRIu64 " segments in %.3f s\n", interpreter.segmentCount, drawingSeconds);
    std::fflush(stdout);

    if (options.pngPath != nullptr) {
      const Rectangle& bounds = figureWindow.bounds;
      std::string error;
      if (!WriteScreenPng(options.pngPath, bounds.left, bounds.top, bounds.right, bounds.bottom,
                          &error)) {
        if (options.qxPath != nullptr) std::remove(options.qxPath);
        return Fail("cannot write PNG", (std::string(options.pngPath) + ": " + error).c_str());
      }
    }
    SetVideoMode(kVideoModeRestore);
  }
  if (options.lsPath != nullptr &&
      !WriteDocumentFile(options.lsPath, BaseName(options.lsPath), document.level)) {
    // Nothing half done: the other outputs of this run go as well.
    if (options.pngPath != nullptr) std::remove(options.pngPath);
    if (options.qxPath != nullptr) std::remove(options.qxPath);
    return Fail("cannot write document", options.lsPath);
  }
  return 0;
}
