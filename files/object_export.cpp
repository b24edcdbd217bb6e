// Sections: the export's state, the object record, the final file, the export.
#include "files/object_export.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <new>
#include <string>

#include "engine/document.h"
#include "engine/drawing_driver.h"
#include "engine/drawing_plan.h"
#include "engine/segment_forecast.h"
#include "files/number_text.h"
#include "files/ordered_batches.h"
#include "platform/file_replace.h"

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
// Exact to double precision, unlike the dialogs' short 57.295827: the
// angles of an object are written to a tenth of a degree for another
// program, and nothing of the program shows them.
constexpr double kDegreesPerRadian = 57.29577952383886;

// A segment as the drawing hands it on, with its object's number: the
// batches' record, from which a formatting thread makes the object.
struct SegmentRecord {
  float from[3];
  float to[3];
  int32_t number;
};

struct ExportState {
  std::FILE* collect;  // the ".tmp" file while the drawing runs
  ObjectRecord* record;
  int32_t counter;
  bool writeFailed;
  ExportResult result;
  int errorNumber;  // why a write failed, 0 while none did
  OrderedBatches batches;
};

ExportState state{nullptr, nullptr, 0, false, ExportResult::written, 0, {}};

void* AllocateWithNew(size_t size) {
  return ::operator new(size, std::nothrow);
}

// Notes a failed write so that the export ends without a final file; the
// drawing stops there, as nothing more can reach the file.
void Check(int printed) {
  if (printed >= 0) return;
  if (!state.writeFailed) state.errorNumber = errno != 0 ? errno : EIO;
  state.writeFailed = true;
  drawing.stopRequested = 1;
}

// Notes why the export failed, if nothing else was noted before.
void NoteError(int number) {
  if (state.errorNumber == 0) state.errorNumber = number != 0 ? number : EIO;
}

}  // namespace

void* (*allocateWorkRecord)(size_t size) = AllocateWithNew;

void ResetObjectExport() {
  state = ExportState{nullptr, nullptr, 0, false, ExportResult::written, 0, {}};
  allocateWorkRecord = AllocateWithNew;
}

// ---- the object record ------------------------------------------------------------

namespace {

// The record's four lines as printf's formats give them
//   "%2d\r\n" 0
//   "%2d %1d %7.1f %7.1f %7.1f %7.1f %7.1f %7.1f %7.1f %7.1f\r\n"
//   "%7.1f %5.3f %5.3f %5.3f %2.0f %5.3f %5.3f %5.3f %5.3f %7.3f %7.3f\r\n"
//   "%2.0f %7.3f %7.3f %2d\r\n"
// with the same digits (to_chars rounds as printf does), built in one
// buffer and written at once: printf's parsing was most of an export's time.
struct RecordLine {
  char text[1024];
  size_t length = 0;
  void Put(const char* part, size_t n) {
    // length never passes the buffer; a sum with n could wrap round.
    if (n > sizeof text - length) n = sizeof text - length;
    std::memcpy(text + length, part, n);
    length += n;
  }
  void Put(const char* part) { Put(part, std::strlen(part)); }
  void Fixed(double value, int decimals, int width) {
    char number[kNumberTextSize];
    Put(number, FormatFixed(number, value, decimals, width));
  }
  void Integer(int64_t value, int width) {
    char number[kNumberTextSize];
    Put(number, FormatInteger(number, value, width));
  }
};

// The constant tail of the third line and the whole fourth line, made by
// printf once so that they are its bytes.
const std::string& ConstantTail() {
  static const std::string tail = [] {
    char text[256];
    int n = std::snprintf(text, sizeof text,
                          " %5.3f %5.3f %5.3f %2.0f %5.3f %5.3f %5.3f %5.3f %7.3f %7.3f\r\n"
                          "%2.0f %7.3f %7.3f %2d\r\n",
                          0.0, 0.7, 0.0, 0.0, 1.0, 0.0, 0.0, 1.5, 0.5, 50.0, 0.0, 0.0, 0.0, 0);
    return std::string(text, n > 0 ? static_cast<size_t>(n) : 0);
  }();
  return tail;
}

void AppendRecordText(const ObjectRecord& r, std::string& text) {
  RecordLine line;
  line.Put(" 0\r\n");
  line.Integer(r.number, 2);
  line.Put(" ");
  line.Integer(r.kind, 1);
  for (float value : {r.size[0], r.size[1], r.size[2], r.angle[0], r.angle[1], r.angle[2],
                      r.centre[0], r.centre[1]}) {
    line.Put(" ");
    line.Fixed(value, 1, 7);
  }
  line.Put("\r\n");
  line.Fixed(r.centre[2], 1, 7);
  const std::string& tail = ConstantTail();
  line.Put(tail.data(), tail.size());
  text.append(line.text, line.length);
}

// The object of one segment, its values as the file holds them.
ObjectRecord ObjectOf(const SegmentRecord& segment) {
  const float x1 = segment.from[0], y1 = segment.from[1], z1 = segment.from[2];
  const float x2 = segment.to[0], y2 = segment.to[1], z2 = segment.to[2];
  ObjectRecord r{};
  r.number = segment.number;
  r.kind = 3;
  // Each named value is worked out in double from the 32-bit values before
  // it and then stored as a 32-bit float: squares of large differences
  // do not overflow, and the last digit is the same on every machine.
  auto d = [](float value) { return static_cast<double>(value); };
  const double ex = d(x1) - d(x2), ey = d(y1) - d(y2), ez = d(z1) - d(z2);
  const float length = static_cast<float>(std::sqrt(ey * ey + ex * ex + ez * ez));
  r.size[0] = 1.0f;
  r.size[1] = static_cast<float>(0.5 * d(length));
  r.size[2] = 1.0f;
  r.centre[0] = static_cast<float>((d(x2) + d(x1)) * 0.5);
  r.centre[1] = static_cast<float>((d(y2) + d(y1)) * 0.5);
  r.centre[2] = static_cast<float>((d(z2) + d(z1)) * 0.5);
  const float dx = static_cast<float>(d(x1) - d(r.centre[0]));
  const float dy = static_cast<float>(d(y1) - d(r.centre[1]));
  const float dz = static_cast<float>(d(z1) - d(r.centre[2]));
  const float h = static_cast<float>(std::sqrt(d(dy) * d(dy) + d(dx) * d(dx)));
  r.angle[1] = 0.0f;
  if (h == 0.0f) {
    // Along the z axis no direction in the x-y plane exists: heading 0.
    r.angle[0] = 90.0f;
    r.angle[2] = 0.0f;
  } else {
    r.angle[0] = static_cast<float>(std::atan(d(dz) / d(h)) * kDegreesPerRadian);
    const double w = std::acos(d(dx) / d(h)) * kDegreesPerRadian;
    r.angle[2] = static_cast<float>(dy < 0.0f ? -90.0 - w : w - 90.0);
  }
  return r;
}

size_t FormatObjects(const unsigned char* records, size_t count, uint64_t, std::string& text) {
  text.clear();
  text.reserve(count * 180);
  for (size_t i = 0; i < count; ++i) {
    SegmentRecord segment;
    std::memcpy(&segment, records + i * sizeof segment, sizeof segment);
    AppendRecordText(ObjectOf(segment), text);
  }
  return text.size();
}

}  // namespace

void WriteObjectRecord(float x1, float y1, float z1, float x2, float y2, float z2) {
  if (state.collect == nullptr || state.record == nullptr || state.writeFailed) return;
  if (BatchesFailed(state.batches)) {
    // Why is known when the batches finish.
    state.writeFailed = true;
    drawing.stopRequested = 1;
    return;
  }
  if (state.counter == INT32_MAX) {
    state.writeFailed = true;  // no number left for the object
    return;
  }
  static_assert(sizeof(SegmentRecord) == 6 * sizeof(float) + sizeof(int32_t));
  FillRecord(NextRecord(state.batches), x1, y1, z1, x2, y2, z2, ++state.counter);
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

// Writes the header, the count and the collected object lines to out.
bool WriteFinalText(std::FILE* in, std::FILE* out) {
  bool ok = SkipTwoLines(in);
  if (ok) ok = std::fputs(kHeader, out) >= 0 && std::fprintf(out, "%2d\r\n", state.counter) >= 0;
#ifdef __linux__
  // The objects are most of the file: the kernel copies them without
  // bringing them through this process. A file system that cannot copies
  // them below.
  if (ok && std::fflush(out) == 0) {
    off_t from = static_cast<off_t>(std::ftell(in));
    bool copying = from >= 0;
    while (copying) {
      ssize_t copied = copy_file_range(fileno(in), &from, fileno(out), nullptr, 1 << 30, 0);
      if (copied == 0) return true;
      if (copied < 0) {
        if (errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP) {
          return false;
        }
        copying = false;
      }
    }
    // Nothing or a part was copied: go on from there through the buffer.
    if (std::fseek(in, from, SEEK_SET) != 0 || std::fseek(out, 0, SEEK_END) != 0) return false;
  }
#endif
  char buffer[1 << 16];
  while (ok) {
    size_t got = std::fread(buffer, 1, sizeof buffer, in);
    if (got > 0 && std::fwrite(buffer, 1, got, out) != got) ok = false;
    if (got < sizeof buffer) break;
  }
  return ok && !std::ferror(in);
}

// The file the objects are collected in while the drawing runs: a new
// name of its own beside the final one (beside a link's target, on its file
// system), so that a file left by an export that was killed never stands in
// the way (and is never touched).
std::FILE* CreateCollectFile(const std::string& target, std::string* name) {
  const char* path = target.c_str();
  return CreateTemporaryBeside(path, name, nullptr);
}

// The objects the deepest level will export at most, as the drawing's plan
// forecasts them: its segments, some of which (of no length, or not
// finite) export nothing.
int64_t ForecastObjectCount() {
  SegmentCount deepest = drawingPlan.forecast.deepest;
  return deepest.more || deepest.value > INT32_MAX ? INT32_MAX
                                                   : static_cast<int64_t>(deepest.value);
}

// Characters of the count as the file writes it ("%2d").
int CountWidth(int64_t count) {
  char text[kNumberTextSize];
  return static_cast<int>(FormatInteger(text, count, 2));
}

// Writes the count over its placeholder in the collected file and puts
// that file in place of the staged temporary for path, with the mode the
// staging chose; false, errors noted, when any step fails.
bool PutCountInPlace(const std::string& collectName, const char* path, StagedFile& final) {
  std::FILE* collected = std::fopen(collectName.c_str(), "r+b");
  bool ok = collected != nullptr;
  if (ok) {
    char count[kNumberTextSize];
    size_t length = FormatInteger(count, state.counter, 2);
    ok = std::fseek(collected, static_cast<long>(sizeof kHeader - 1), SEEK_SET) == 0 &&
         std::fwrite(count, 1, length, collected) == length;
    ok = std::fclose(collected) == 0 && ok;
  }
  if (!ok) {
    NoteError(errno);
    return false;
  }
  if (!StageFile(path, final, nullptr)) {
    NoteError(errno);
    return false;
  }
  struct stat staged {};
  ok = fstat(fileno(final.stream), &staged) == 0;
  std::fclose(final.stream);
  final.stream = nullptr;
  ok = ok && chmod(collectName.c_str(), staged.st_mode & 07777) == 0 &&
       std::rename(collectName.c_str(), final.temporary.c_str()) == 0;
  final.stream = ok ? std::fopen(final.temporary.c_str(), "ab") : nullptr;
  if (final.stream == nullptr || !SealStagedFile(final, nullptr)) {
    NoteError(errno);
    return false;
  }
  return true;
}

// The collected file goes, whether it is still there or was renamed.
void RemoveCollected(const std::string& name) {
  std::remove(name.c_str());
  ForgetTemporary(name.c_str());
}

// Gives the work record's memory back and notes how the export ended.
void FinishExport(void* memory, bool written) {
  state.record->~ObjectRecord();
  ::operator delete(memory);
  state.record = nullptr;
  state.result = written ? ExportResult::written : ExportResult::cannotWrite;
}

// Collects the objects of draw and writes the final file's text to the
// staged file; false, with the collected file gone, on any failure.
bool Export(const char* path, void (*draw)(), StagedFile& final) {
  state = ExportState{nullptr, nullptr, 0, false, ExportResult::written, 0, {}};
  void* memory = allocateWorkRecord(sizeof(ObjectRecord));
  if (memory == nullptr) {
    state.result = ExportResult::noMemory;
    return false;
  }
  state.record = new (memory) ObjectRecord{};
  // Collected beside the file it will replace, on its file system, and
  // only for a target that can be replaced at all.
  std::string target, collectName;
  bool ok = LinkTarget(path, &target) && TargetReplaceable(target);
  if (ok) {
    state.collect = CreateCollectFile(target, &collectName);
    ok = state.collect != nullptr;
  }
  if (!ok) NoteError(errno);
  if (ok) {
    if (std::fputs(kHeader, state.collect) < 0) Check(-1);
    // The count's place, as wide as the forecast's count will be: the
    // objects can then stay where they are collected.
    const int placeholderWidth = CountWidth(ForecastObjectCount());
    Check(std::fprintf(state.collect, "%*d\r\n", placeholderWidth, 1));
    SegmentFunction previousHook = drawing.hooks.exportSegment;
    drawing.hooks.exportSegment = WriteObjectRecord;
    document.exportActive = 1;
    bool drawn =
        StartBatches(state.batches, state.collect, sizeof(SegmentRecord), FormatObjects, 0);
    try {
      if (drawn) draw();
    } catch (const std::bad_alloc&) {
      drawn = false;
      drawing.stopRequested = 0;
    }
    document.exportActive = 0;
    drawing.hooks.exportSegment = previousHook;
    if (!FinishBatches(state.batches)) {
      state.writeFailed = true;
      NoteError(state.batches.errorNumber);
    }
    if (!drawn) {
      std::fclose(state.collect);
      state.collect = nullptr;
      RemoveCollected(collectName);
      FinishExport(memory, false);
      state.result = ExportResult::noMemory;
      NoteError(ENOMEM);
      return false;
    }
    ok = !state.writeFailed;
    if (std::fclose(state.collect) != 0 && ok) {
      NoteError(errno);
      ok = false;
    }
    state.collect = nullptr;
    if (ok && CountWidth(state.counter) == placeholderWidth) {
      // The usual case: the count goes in its place and the collected file
      // becomes the staged one, without a copy of the objects.
      ok = PutCountInPlace(collectName, path, final);
      if (!ok) DiscardStagedFile(final);
      RemoveCollected(collectName);
      FinishExport(memory, ok);
      return ok;
    }
    std::FILE* in = ok ? std::fopen(collectName.c_str(), "rb") : nullptr;
    if (ok && in == nullptr) NoteError(errno);
    ok = in != nullptr && StageFile(path, final, nullptr);
    if (in != nullptr && !ok) NoteError(errno);
    if (ok) {
      errno = 0;
      ok = WriteFinalText(in, final.stream);
      if (!ok) NoteError(errno);
    }
    if (ok && !SealStagedFile(final, nullptr)) {
      NoteError(errno);
      ok = false;
    }
    if (!ok) DiscardStagedFile(final);
    if (in != nullptr) std::fclose(in);
    RemoveCollected(collectName);
  }
  FinishExport(memory, ok);
  return ok;
}

}  // namespace

// ---- the export -------------------------------------------------------------------

bool ExportObjects(const char* path, void (*draw)()) {
  StagedFile final;
  if (!Export(path, draw, final)) return false;
  if (CommitStagedFile(final, nullptr)) return true;
  NoteError(errno);
  DiscardStagedFile(final);
  state.result = ExportResult::cannotWrite;
  return false;
}

const char* LastExportError() {
  return state.errorNumber != 0 ? FileErrorText(state.errorNumber) : "";
}

bool StageExport(const char* path, void (*draw)(), StagedFile& final) {
  return Export(path, draw, final);
}

bool ExportDocument(const char* path) {
  PlanDrawing();
  return ExportObjects(path, DrawPlannedLevels);
}
