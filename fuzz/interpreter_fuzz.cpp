// Rule preparation and the interpreter on any document: the document read
// and its level and turn angle read back through the control window as the
// program does, then every level counted by the interpreter alone and the
// lower levels drawn as the program draws them. Each level's segments must
// be what tarvo-render's --count works out from the rules. The work of one
// input is bounded: levels stop once the symbols to walk pass a budget.
#include <algorithm>
#include <cstdint>
#include <string>

#include "engine/document.h"
#include "engine/drawing_driver.h"
#include "engine/interpreter.h"
#include "engine/rules.h"
#include "engine/segment_count.h"
#include "files/document_file.h"
#include "fuzz/fuzz_support.h"
#include "shell/drawing.h"
#include "shell/menu_commands.h"
#include "shell/startup.h"

namespace {

constexpr int kMostLevelsCounted = 200;
constexpr double kMostSymbolsCounted = 4e5;  // symbols walked by the counting pass
constexpr int kMostLevelsDrawn = 8;          // each drawn level erases the window first
constexpr uint64_t kMostSegmentsDrawn = 20000;

LSystemDocument startDocument;  // the document as the program starts with it

// Symbols the interpreter walks for each slot at one depth, level by level:
// a slot's own symbols plus, below the deepest level, those of the slots
// its rule symbols expand.
struct WorkEstimate {
  double previous[kRuleSlotCount];
  int depth;
};

double NextLevelWork(WorkEstimate* work) {
  double current[kRuleSlotCount];
  for (int slot = 0; slot < kRuleSlotCount; ++slot) {
    int length = std::clamp<int>(document.ruleLengths[slot], 0, kMaxRuleLength);
    double sum = length;
    for (int i = 0; i < length && work->depth > 0; ++i) {
      int target = RuleSymbolSlot(document.ruleTable[slot][i]);
      if (target >= 0 && target < kRuleSlotCount) sum += work->previous[target];
    }
    current[slot] = std::min(sum, 1e300);
  }
  std::copy(current, current + kRuleSlotCount, work->previous);
  ++work->depth;
  return current[kSlotInitial];
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  EnterFuzzFolder();
  StartFuzzProgram();
  // The smallest drawing window: every level erases it first.
  HandleSizeChoice(1);
  startDocument = document;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  document = startDocument;
  std::string input = WriteFuzzFile("input.ls", data, size);
  if (!ReadDocumentFile(input.c_str())) return 0;
  ShowControlValues();
  ReadControlValues();
  const int16_t documentLevel = document.level;

  PrepareRules();
  SegmentCounter counter;
  StartSegmentCounter(&counter);
  WorkEstimate work{};
  double symbols = 0;
  uint64_t drawnSegments = 0;
  int drawnLevels = 0;
  bool drawable = true;
  drawing.hooks.outputSegment = CountSegmentOnly;
  for (int level = 1; level <= documentLevel && level <= kMostLevelsCounted; ++level) {
    symbols += NextLevelWork(&work);
    if (symbols > kMostSymbolsCounted) break;
    SegmentCount expected = CountNextLevel(&counter);
    ResetInterpreter();
    ResetTurtleStack();
    InterpretRule(kSlotInitial, document.startX, document.startY, document.startZ,
                  document.startHeadingXZ, document.startHeadingXY, document.startHeadingYZ,
                  document.divisor1 * document.stepLength, static_cast<int16_t>(level));
    TARVO_CHECK(!expected.more && interpreter.segmentCount == expected.value,
                "the interpreter's segments differ from the count worked out from the rules");
    drawable = drawable && level <= kMostLevelsDrawn &&
               drawnSegments + expected.value <= kMostSegmentsDrawn;
    if (drawable) {
      drawnSegments += expected.value;
      drawnLevels = level;
    }
  }
  drawing.hooks.outputSegment = nullptr;

  // The lower levels drawn as the program draws them, counted all together.
  document.level = static_cast<int16_t>(drawnLevels);
  ShowControlValues();
  ResetInterpreter();
  DrawDocument();
  TARVO_CHECK(interpreter.segmentCount == drawnSegments,
              "the drawn segments differ from the count worked out from the rules");
  return 0;
}
