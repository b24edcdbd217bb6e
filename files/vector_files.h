// Vector exports to files: the drawing run through the caller's draw
// routine with the SVG or OBJ writer listening, the file written beside
// its final name and staged (written and synced) for the caller to commit,
// so that a failed or cancelled export leaves every existing file as it was.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/drawing_plan.h"

struct StagedFile;
enum class ObjForm : uint8_t;

// The format an export name asks for, by its extension (case ignored):
// ".svg", ".obj", ".gif", anything else the object file format.
enum class ExportFormat : uint8_t { objectFile, svg, obj, gif };
ExportFormat ExportFormatForName(const char* name);

// What the last vector export wrote.
struct VectorExportSummary {
  uint64_t lines;      // lines (SVG), segments (OBJ) or frames (GIF) written
  uint64_t vertices;   // OBJ vertices
  bool stopped;        // the drawing was stopped: the file holds what it drew
  bool outOfMemory;    // the export failed for want of memory
  int16_t levelShown;  // the level the file shows
};

// Draws with the SVG writer taking every line of the drawing window; the
// picture is what the window shows when the drawing ends: the level drawn
// last, the axes and the start marker. The first failed write stops the
// drawing. False, with *error set, when the file could not be written or
// memory ran out; nothing is then left.
bool StageSvgExport(const char* path, void (*draw)(), StagedFile& final, std::string* error);

// Draws with the OBJ writer taking every deepest-level segment of an
// export, written in the given form.
bool StageObjExport(const char* path, void (*draw)(), ObjForm form, StagedFile& final,
                    std::string* error);

// Stages and commits: the whole export of one format to path (SVG, OBJ
// or GIF).
bool WriteVectorExport(ExportFormat format, const char* path, void (*draw)(), std::string* error);

// What the export running or last run wrote.
const VectorExportSummary& LastVectorExport();

// Takes a writer's memory: operator new (nothrow) unless a test puts in a
// stand-in that gives none.
extern void* (*allocateVectorWriter)(size_t size);

// No export running, nothing written, operator new for the writers, the
// default formatting threads and batches: the state at program start.
void ResetVectorExports();

// Bytes one deepest-level segment takes in the format's file, about: for
// the forecast of an export's size.
double BytesPerSegment(ExportFormat format);

// Bytes about that the export of a plan's drawing takes in the format; a
// huge number when it could never be written.
double ForecastExportBytes(ExportFormat format, const DrawingPlan& plan);
