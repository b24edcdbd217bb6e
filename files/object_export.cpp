// Sections: the export's state, the object record, the final file, the export.
#include "files/object_export.h"

#include <cmath>
#include <cstdio>
#include <new>
#include <string>

#include "engine/document.h"
#include "engine/drawing_driver.h"
#include "platform/file_written.h"

namespace {

// ---- the export's state -----------------------------------------------------------

// The work record: one object's values as the file holds them.
struct ObjectRecord {
  int32_t number;  // 32 bits: more than 32767 objects must not wrap
  int32_t kind;
  float size[3];
  float angle[3];  // elevation, roll, heading in degrees
  float centre[3];
};

constexpr char kHeader[] = "Quarlex Object File\r\n";
constexpr double kDegreesPerRadian = 57.29577952383886;

struct ExportState {
  std::FILE* collect;  // the ".tmp" file while the drawing runs
  ObjectRecord* record;
  int32_t counter;
  bool writeFailed;
  ExportResult result;
};

ExportState state{nullptr, nullptr, 0, false, ExportResult::written};

void* AllocateWithNew(size_t size) {
  return ::operator new(size, std::nothrow);
}

// Notes a failed write so that the export ends without a final file.
void Check(int printed) {
  if (printed < 0) state.writeFailed = true;
}

}  // namespace

void* (*allocateWorkRecord)(size_t size) = AllocateWithNew;

// ---- the object record ------------------------------------------------------------

void WriteObjectRecord(float x1, float y1, float z1, float x2, float y2, float z2) {
  if (state.collect == nullptr || state.record == nullptr || state.writeFailed) return;
  if (state.counter == INT32_MAX) {
    state.writeFailed = true;  // no number left for the object
    return;
  }
  ObjectRecord& r = *state.record;
  r.number = ++state.counter;
  r.kind = 3;
  float length = static_cast<float>(
      std::sqrt((y1 - y2) * (y1 - y2) + (x1 - x2) * (x1 - x2) + (z1 - z2) * (z1 - z2)));
  r.size[0] = 1.0f;
  r.size[1] = static_cast<float>(0.5 * length);
  r.size[2] = 1.0f;
  r.centre[0] = static_cast<float>((x2 + x1) * 0.5);
  r.centre[1] = static_cast<float>((y2 + y1) * 0.5);
  r.centre[2] = static_cast<float>((z2 + z1) * 0.5);
  float dx = x1 - r.centre[0];
  float dy = y1 - r.centre[1];
  float dz = z1 - r.centre[2];
  float h = static_cast<float>(std::sqrt(dy * dy + dx * dx));
  r.angle[1] = 0.0f;
  if (h == 0.0f) {
    // Along the z axis no direction in the x-y plane exists: heading 0.
    r.angle[0] = 90.0f;
    r.angle[2] = 0.0f;
  } else {
    r.angle[0] = static_cast<float>(std::atan(dz / h) * kDegreesPerRadian);
    double w = std::acos(dx / h) * kDegreesPerRadian;
    r.angle[2] = static_cast<float>(dy < 0.0f ? -90.0 - w : w - 90.0);
  }
  std::FILE* f = state.collect;
  Check(std::fprintf(f, "%2d\r\n", 0));
  Check(std::fprintf(f, "%2d %1d %7.1f %7.1f %7.1f %7.1f %7.1f %7.1f %7.1f %7.1f\r\n", r.number,
                     r.kind, r.size[0], r.size[1], r.size[2], r.angle[0], r.angle[1], r.angle[2],
                     r.centre[0], r.centre[1]));
  Check(std::fprintf(f, "%7.1f %5.3f %5.3f %5.3f %2.0f %5.3f %5.3f %5.3f %5.3f %7.3f %7.3f\r\n",
                     r.centre[2], 0.0, 0.7, 0.0, 0.0, 1.0, 0.0, 0.0, 1.5, 0.5, 50.0));
  Check(std::fprintf(f, "%2.0f %7.3f %7.3f %2d\r\n", 0.0, 0.0, 0.0, 0));
}

int32_t ExportedObjectCount() {
  return state.counter;
}

ExportResult LastExportResult() {
  return state.result;
}

// ---- the final file ---------------------------------------------------------------

namespace {

// Skips the header and the placeholder count of the collected file.
bool SkipTwoLines(std::FILE* in) {
  int lines = 0;
  while (lines < 2) {
    int c = std::fgetc(in);
    if (c == EOF) return false;
    if (c == '\n') ++lines;
  }
  return true;
}

// Writes the header, the count and the collected object lines under
// collectName, then renames that over path. The collected file is read
// after its name is unlinked, so the same name can take the final text.
bool WriteFinalFile(const char* path, const std::string& collectName) {
  std::FILE* in = std::fopen(collectName.c_str(), "rb");
  if (in == nullptr) return false;
  bool ok = SkipTwoLines(in) && std::remove(collectName.c_str()) == 0;
  std::FILE* out = ok ? std::fopen(collectName.c_str(), "wb") : nullptr;
  ok = out != nullptr;
  if (ok) ok = std::fputs(kHeader, out) >= 0 && std::fprintf(out, "%2d\r\n", state.counter) >= 0;
  char buffer[8192];
  while (ok) {
    size_t got = std::fread(buffer, 1, sizeof buffer, in);
    if (got > 0 && std::fwrite(buffer, 1, got, out) != got) ok = false;
    if (got < sizeof buffer) break;
  }
  if (std::ferror(in)) ok = false;
  std::fclose(in);
  if (out != nullptr && std::fclose(out) != 0) ok = false;
  if (!ok || std::rename(collectName.c_str(), path) != 0) return false;
  FileWritten(path);
  return true;
}

}  // namespace

// ---- the export -------------------------------------------------------------------

bool ExportObjects(const char* path, void (*draw)()) {
  state = ExportState{nullptr, nullptr, 0, false, ExportResult::written};
  void* memory = allocateWorkRecord(sizeof(ObjectRecord));
  if (memory == nullptr) {
    state.result = ExportResult::noMemory;
    return false;
  }
  state.record = new (memory) ObjectRecord{};
  const std::string collectName = std::string(path) + ".tmp";
  state.collect = std::fopen(collectName.c_str(), "wb");
  bool ok = state.collect != nullptr;
  if (ok) {
    if (std::fputs(kHeader, state.collect) < 0) state.writeFailed = true;
    Check(std::fprintf(state.collect, "%2d\r\n", 1));
    SegmentFunction previousHook = drawing.hooks.exportSegment;
    drawing.hooks.exportSegment = WriteObjectRecord;
    document.exportActive = 1;
    draw();
    document.exportActive = 0;
    drawing.hooks.exportSegment = previousHook;
    ok = !state.writeFailed;
    if (std::fclose(state.collect) != 0) ok = false;
    state.collect = nullptr;
    if (ok) ok = WriteFinalFile(path, collectName);
    if (!ok) std::remove(collectName.c_str());
  }
  state.record->~ObjectRecord();
  ::operator delete(memory);
  state.record = nullptr;
  state.result = ok ? ExportResult::written : ExportResult::cannotWrite;
  return ok;
}

bool ExportDocument(const char* path) {
  return ExportObjects(path, DrawDocumentLevels);
}
