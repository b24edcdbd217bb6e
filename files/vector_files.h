// Vector exports to files: the drawing run through the caller's draw
// routine with the SVG or OBJ writer listening, the file written beside
// its final name and staged (written and synced) for the caller to commit,
// so that a failed or cancelled export leaves every existing file as it was.
#pragma once

#include <cstdint>
#include <string>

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
  int16_t levelShown;  // the level the file shows
};

// Draws with the SVG writer taking every line of the drawing window; the
// picture is what the window shows when the drawing ends: the level drawn
// last, the axes and the start marker. False, with *error set, when the
// file could not be written; nothing is then left.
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

// No export running, nothing written: the state at program start.
void ResetVectorExports();

// Bytes one deepest-level segment takes in the format's file, about: for
// the forecast of an export's size.
double BytesPerSegment(ExportFormat format);

// Bytes about that the export of levels 1..level of the prepared rules
// takes in the format; a huge number when it could never be written.
double ForecastExportBytes(ExportFormat format, int level);
