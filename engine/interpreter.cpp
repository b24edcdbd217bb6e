// Sections: state, motion model, the interpreter loop.
#include "engine/interpreter.h"

#include <algorithm>
#include <cmath>

#include "engine/document.h"
#include "engine/drawing_state.h"
#include "engine/interpreter_walk.h"
#include "platform/check.h"

InterpreterState interpreter;

namespace {
// The rules InterpretRule walks, decoded at each call.
DecodedRules interpretedRules;
}  // namespace

// ---- state -----------------------------------------------------------------

void ResetInterpreter() {
  interpreter = InterpreterState{};
  // Zero bits are the heading 0.0, so a merely zeroed entry would pass as its cached result and
  // give cosine 0 instead of 1.
  for (HeadingTrig& entry : interpreter.headingTrig)
    entry = HeadingTrig{kEmptyHeadingBits, 0, 0, 0};
}

void ResetTurtleStack() {
  interpreter.stackDepth = 0;
  // Cleared together with the depth: a count left over would make a later ] restore nothing.
  interpreter.ignoredPushes = 0;
}

// ---- motion model ----------------------------------------------------------

// The bits of a heading through __builtin_bit_cast: the standard library of
// the browser build has no std::bit_cast yet.
[[gnu::noinline]] void FillTrig(HeadingTrig& entry, float heading) {
  double radians = heading * kRadiansPerDegree;
  entry.headingBits = __builtin_bit_cast(uint32_t, heading);
  entry.sine = std::sin(radians);
  entry.cosine = std::cos(radians);
}

// TrigOf shifts a 32-bit hash right by 26, which leaves an index of 0..63.
static_assert(kHeadingTrigEntries == 64, "TrigOf keeps the top six bits of the hash");

namespace {

inline float* HeadingOf(TurtleState& turtle, int axis) {
  switch (axis) {
    case kAxisXZ:
      return &turtle.headingXZ;
    case kAxisXY:
      return &turtle.headingXY;
    case kAxisYZ:
      return &turtle.headingYZ;
    default:
      return nullptr;
  }
}

}  // namespace

void TurnTurtle(int axis, float angle) {
  // An unknown axis gives no heading and turns nothing. The fold takes 350 + 20 = 370 to 10, and
  // 10 - 20 = -10 to 350.
  if (float* heading = HeadingOf(interpreter.turtle, axis)) turtle_walk::Turn(*heading, angle);
}

void CountSegmentOnly(float, float, float, float, float, float) {}

// ---- the interpreter loop --------------------------------------------------

RuleOperation DecodeSymbol(char symbol, float turnAngle) {
  const SymbolRow& row = SymbolRowOf(symbol);
  // The angle 0 set here stays for symbols that do not turn. With a turn angle of 90, forward
  // gives 90 and back -90, while a half turn is 180 whatever the document says.
  RuleOperation operation{row.kind, row.target, symbol, 0.0f};
  switch (row.turn) {
    case kTurnForward:
      operation.angle = turnAngle;
      break;
    case kTurnBack:
      operation.angle = -turnAngle;
      break;
    case kTurnHalf:
      operation.angle = 180.0f;
      break;
    case kTurnNone:
      break;
  }
  return operation;
}

void DecodeRules(DecodedRules* rules) {
  for (int slot = 0; slot < kRuleSlotCount; ++slot) {
    // A negative length decodes as an empty rule, and one above kMaxRuleLength is cut. Operations
    // past the length keep what an earlier decoding left there, so a walk must stop at
    // lengths[slot].
    const int16_t length = std::clamp<int16_t>(document.ruleLengths[slot], 0, kMaxRuleLength);
    rules->lengths[slot] = length;
    for (int i = 0; i < length; ++i) {
      rules->operations[slot][i] = DecodeSymbol(document.ruleTable[slot][i], document.turnAngle);
    }
  }
}

namespace {

// The model's sinks: segments only counted, or handed to the output hook.
struct CountingSink {
  // Empty because the walk itself counts each segment before handing it over.
  void Segment(float, float, float, float, float, float) {}
  void Flush() {}
  void Load() {}
  bool PollWanted() { return true; }
};

// Each segment goes straight to the hook and nothing is held back, so Flush and Load have nothing
// to do.
struct HookSink {
  void Segment(float x1, float y1, float z1, float x2, float y2, float z2) {
    // Read at every segment: a hook may put in another output.
    const SegmentFunction output = drawing.hooks.outputSegment;
    if (output != nullptr && output != CountSegmentOnly) output(x1, y1, z1, x2, y2, z2);
  }
  void Flush() {}
  void Load() {}
  bool PollWanted() { return true; }
};

}  // namespace

void InterpretRule(int slot, float startX, float startY, float startZ, float headingXZ,
                   float headingXY, float headingYZ, float length, int16_t level) {
  TARVO_CHECK(slot >= 0 && slot < kRuleSlotCount, "no such rule slot");
  // Decoded afresh, so that changes to the document since the last call count; the rules must
  // already be prepared.
  DecodeRules(&interpretedRules);
  const SegmentFunction output = drawing.hooks.outputSegment;
  // Counting alone calls nothing per segment.
  if (output == nullptr || output == CountSegmentOnly) {
    // The sink is chosen once per call: an output hook put in during a counting walk takes effect
    // only at the next call. Without kReturnsAtPoll the walk calls the poll hook itself and always
    // ends as finished, so its result is not looked at.
    WalkRule<CountingSink>(interpretedRules, slot, startX, startY, startZ, headingXZ, headingXY,
                           headingYZ, length, level);
  } else {
    WalkRule<HookSink>(interpretedRules, slot, startX, startY, startZ, headingXZ, headingXY,
                       headingYZ, length, level);
  }
}
