// Wireframe object export: every segment of the deepest level becomes one
// object of a "Quarlex Object File". Objects are collected in the final
// name plus ".tmp", made new (never over a file already there); the final
// file is written under a temporary name of its own and appears, by a
// rename, only when every write succeeded, so a failed export leaves an
// older file as it was.
#pragma once

#include <cstddef>
#include <cstdint>

// For tools (tarvo-render --qx): plans and draws the document through
// DrawPlannedLevels with the drawing hooks as they stand and writes its
// deepest level to path; true when the whole file was written.
//   if (!ExportDocument("out.qx")) { /* report; no file was made */ }
bool ExportDocument(const char* path);

// Runs draw with the export switched on and writes what it exported to
// path; true when the whole file was written. The count's place in the
// file is as wide as drawingPlan forecasts, so draw is to draw that plan. ExportDocument and
// the program's export command are this with their own drawing.
bool ExportObjects(const char* path, void (*draw)());

struct StagedFile;
// For tools with several outputs: the same export, collected under a name
// of its own, with the final file left staged (written and synced, not yet
// renamed over path) in final; the caller commits or discards it.
bool StageExport(const char* path, void (*draw)(), StagedFile& final);

// Export hook of DrawSegment: appends one object for the segment p1-p2.
void WriteObjectRecord(float x1, float y1, float z1, float x2, float y2, float z2);

// Objects written by the export running or last run.
int32_t ExportedObjectCount();

// Takes the work record's memory: operator new (nothrow) unless a test
// puts in a stand-in that gives none.
extern void* (*allocateWorkRecord)(size_t size);

// No export running or run, nothing exported, operator new for the work
// record. Not while an export runs: its files stay open.
void ResetObjectExport();

// What ExportObjects found: why the last export failed.
enum class ExportResult : uint8_t { written, noMemory, cannotWrite };
ExportResult LastExportResult();
// Why the last failed export could not write, as the system says it ("File
// too large", "No space left on device"); empty when it did not fail so.
const char* LastExportError();
