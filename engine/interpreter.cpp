// Sections: state, motion model, the interpreter loop.
#include "engine/interpreter.h"

#include <algorithm>
#include <cmath>

#include "engine/document.h"
#include "engine/drawing_driver.h"
#include "engine/projection.h"
#include "engine/segment_path.h"
#include "platform/check.h"
#include "platform/display.h"

InterpreterState interpreter;

// ---- state -----------------------------------------------------------------

void ResetInterpreter() {
  interpreter = InterpreterState{};
  for (HeadingTrig& entry : interpreter.headingTrig)
    entry = HeadingTrig{kEmptyHeadingBits, 0, 0};
}

void ResetTurtleStack() {
  interpreter.stackDepth = 0;
  interpreter.ignoredPushes = 0;
}

// ---- motion model ----------------------------------------------------------

namespace {

bool IsFlat(float heading) {
  return heading == 0.0f || heading == 360.0f;
}

// The bits of a heading through __builtin_bit_cast: the standard library of
// the browser build has no std::bit_cast yet.
[[gnu::noinline]] void FillTrig(HeadingTrig& entry, float heading) {
  double radians = heading * kRadiansPerDegree;
  entry.headingBits = __builtin_bit_cast(uint32_t, heading);
  entry.sine = std::sin(radians);
  entry.cosine = std::cos(radians);
}

// Figures turn among few headings: their sines and cosines are looked up,
// not recomputed, and come out exactly as computed.
[[gnu::always_inline]] inline const HeadingTrig& TrigOf(float heading) {
  uint32_t bits = __builtin_bit_cast(uint32_t, heading);
  HeadingTrig& entry = interpreter.headingTrig[(bits * 2654435761u) >> 26];
  if (entry.headingBits != bits) [[unlikely]]
    FillTrig(entry, heading);
  return entry;
}

// Both corrections are computed and selected, not branched on: where a
// figure's path crosses 0 degrees follows no pattern a branch predictor learns.
inline void Turn(float& heading, float angle) {
  float h = heading + angle;
  float folded = h - 360.0f;
  h = h > 360.0f ? folded : h;
  float unfolded = h + 360.0f;
  h = h < 0.0f ? unfolded : h;
  heading = h;
}

[[gnu::always_inline]] inline void Move(TurtleState& turtle, float step) {
  bool flatXZ = IsFlat(turtle.headingXZ);
  bool flatYZ = IsFlat(turtle.headingYZ);
  bool flatXY = IsFlat(turtle.headingXY);
  if (flatXZ && flatYZ) {
    const HeadingTrig& trig = TrigOf(turtle.headingXY);
    turtle.x = static_cast<float>(turtle.x + trig.sine * step);
    turtle.y = static_cast<float>(turtle.y + trig.cosine * step);
  } else if (flatXZ && flatXY) {
    const HeadingTrig& trig = TrigOf(turtle.headingYZ);
    turtle.y = static_cast<float>(turtle.y + trig.cosine * step);
    turtle.z = static_cast<float>(turtle.z + trig.sine * step);
  } else if (flatYZ && flatXY) {
    const HeadingTrig& trig = TrigOf(turtle.headingXZ);
    turtle.x = static_cast<float>(turtle.x + trig.cosine * step);
    turtle.z = static_cast<float>(turtle.z + trig.sine * step);
  }
  // Two or three headings off 0 and 360: the turtle stays where it is.
}

float* HeadingOf(TurtleState& turtle, int axis) {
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

// A division by a zero divisor leaves the step as it is.
inline float DivideStep(float step, float divisor) {
  return divisor == 0.0f ? step : step / divisor;
}

}  // namespace

static_assert(kHeadingTrigEntries == 64, "TrigOf keeps the top six bits of the hash");

void TurnTurtle(int axis, float angle) {
  if (float* heading = HeadingOf(interpreter.turtle, axis)) Turn(*heading, angle);
}

void MoveTurtle(float step) {
  Move(interpreter.turtle, step);
}

void CountSegmentOnly(float, float, float, float, float, float) {}

// ---- the interpreter loop --------------------------------------------------

RuleOperation DecodeSymbol(char symbol, float turnAngle) {
  const SymbolRow& row = SymbolRowOf(symbol);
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

namespace {

// Decodes every slot up to its measured length, at most 127 symbols.
void DecodeRules(int16_t lengths[kRuleSlotCount]) {
  for (int slot = 0; slot < kRuleSlotCount; ++slot) {
    lengths[slot] = std::clamp<int16_t>(document.ruleLengths[slot], 0, kMaxRuleLength);
    for (int i = 0; i < lengths[slot]; ++i) {
      interpreter.operations[slot][i] =
          DecodeSymbol(document.ruleTable[slot][i], document.turnAngle);
    }
  }
}

// A segment that does not go through the segment path.
inline void OutputSegment(float x1, float y1, float z1, float x2, float y2, float z2) {
  if (drawing.hooks.outputSegment == CountSegmentOnly) return;
  if (drawing.hooks.outputSegment != nullptr) {
    drawing.hooks.outputSegment(x1, y1, z1, x2, y2, z2);
  } else {
    DrawSegment(x1, y1, z1, x2, y2, z2);
  }
}

void SaveTurtle(const TurtleState& turtle) {
  if (interpreter.stackDepth >= kTurtleStackSize) {
    ++interpreter.ignoredPushes;  // its ] will be ignored too
    return;
  }
  interpreter.turtleStack[interpreter.stackDepth++] = turtle;
}

void RestoreTurtle(TurtleState& turtle) {
  if (interpreter.ignoredPushes > 0) {
    --interpreter.ignoredPushes;
    return;
  }
  if (interpreter.stackDepth == 0) return;  // nothing saved: a reversed rule's leading ]
  turtle = interpreter.turtleStack[--interpreter.stackDepth];
}

// Before a hook runs: the segment path's effects applied, the turtle as it
// is. After it, the path is loaded again, since a hook may change anything.
[[gnu::always_inline]] inline void BeforeHook(SegmentPath& path, uint64_t& segments,
                                              const TurtleState& turtle) {
  FlushSegmentPath(path);
  interpreter.segmentCount += segments;
  segments = 0;
  interpreter.turtle = turtle;
}

// The poll at the start of every expansion; false when a stop is in force.
[[gnu::always_inline]] inline bool PollBeforeExpansion(SegmentPath& path, uint64_t& segments,
                                                       const TurtleState& turtle) {
  if (drawing.hooks.pollInterrupt != nullptr &&
      (!drawing.hooks.pollOnlyWithWork || PollHasWork())) {
    BeforeHook(path, segments, turtle);
    if (drawing.hooks.expansionStart != nullptr) drawing.hooks.expansionStart();
    drawing.hooks.pollInterrupt();
    LoadSegmentPath(path);
  } else if (drawing.hooks.expansionStart != nullptr) [[unlikely]] {
    BeforeHook(path, segments, turtle);
    drawing.hooks.expansionStart();
    LoadSegmentPath(path);
  }
  return !drawing.stopRequested;
}

// Turns, scale symbols and brackets; rule symbols are the caller's.
[[gnu::always_inline]] inline void ApplySymbol(const RuleOperation& operation, TurtleState& turtle,
                                               float& step) {
  switch (operation.kind) {
    case kTurn:
      // Named fields, not a pointer, keep the turtle in registers.
      switch (operation.target) {
        case kAxisXZ:
          Turn(turtle.headingXZ, operation.angle);
          break;
        case kAxisXY:
          Turn(turtle.headingXY, operation.angle);
          break;
        default:
          Turn(turtle.headingYZ, operation.angle);
          break;
      }
      break;
    case kDivide2:
      step = DivideStep(step, document.divisor2);
      break;
    case kMultiply2:
      step = step * document.divisor2;
      break;
    case kDivide3:
      step = DivideStep(step, document.divisor3);
      break;
    case kMultiply3:
      step = step * document.divisor3;
      break;
    case kPush:
      SaveTurtle(turtle);
      break;
    case kPop:
      RestoreTurtle(turtle);
      break;
    default:
      break;
  }
}

}  // namespace

void InterpretRule(int slot, float startX, float startY, float startZ, float headingXZ,
                   float headingXY, float headingYZ, float length, int16_t level) {
  TARVO_CHECK(slot >= 0 && slot < kRuleSlotCount, "no such rule slot");
  if (level < 1) return;
  std::vector<Activation>& activations = interpreter.activations;
  // One activation per level of depth, all reserved before the walk.
  activations.resize(static_cast<size_t>(level) + 1);
  Activation* const bottom = activations.data();

  int16_t lengths[kRuleSlotCount];
  DecodeRules(lengths);
  const bool stepping = document.stepMode != 0 && drawing.hooks.showStepInfo != nullptr;
  // The turtle lives in a local while the walk runs and is written back
  // whenever a hook may look at it.
  TurtleState turtle = interpreter.turtle;
  SegmentPath path;
  LoadSegmentPath(path);
  uint64_t segments = 0;  // drawn on the path, not yet in interpreter.segmentCount
  // False once a stop is in force: nothing more is drawn after it.
  auto showStep = [&](char symbol) {
    if (!stepping) return true;
    if (drawing.stopRequested) return false;
    BeforeHook(path, segments, turtle);
    drawing.hooks.showStepInfo(symbol);
    LoadSegmentPath(path);
    return !drawing.stopRequested;
  };
  // Every drawn step, from the position before the step to the turtle's.
  auto output = [&](float fromX, float fromY, float fromZ) __attribute__((always_inline)) {
    if (path.held.enabled) {
      ++segments;
      DrawSegmentOnPath(path, fromX, fromY, fromZ, turtle.x, turtle.y, turtle.z);
    } else {
      ++interpreter.segmentCount;
      OutputSegment(fromX, fromY, fromZ, turtle.x, turtle.y, turtle.z);
    }
  };
  // An expansion at the deepest level draws a step for each of its rule
  // symbols and starts nothing: it runs here whole, without an activation,
  // unless a stop comes at one of its steps (false then).
  auto walkDeepest = [&](int ruleSlot, float step) __attribute__((always_inline)) {
    const RuleOperation* operations = interpreter.operations[ruleSlot];
    interpreter.stepCount += static_cast<uint64_t>(lengths[ruleSlot]);
    for (int i = 0, count = lengths[ruleSlot]; i < count; ++i) {
      const RuleOperation& operation = operations[i];
      if (operation.kind == kRule) {
        float fromX = turtle.x;
        float fromY = turtle.y;
        float fromZ = turtle.z;
        Move(turtle, step);
        if (operation.target != kSlotLowerD) {
          output(fromX, fromY, fromZ);
        }
      } else {
        ApplySymbol(operation, turtle, step);
      }
      if (!showStep(operation.symbol)) return false;
    }
    return true;
  };

  if (!PollBeforeExpansion(path, segments, turtle)) return;
  if (slot == kSlotInitial) {
    turtle.headingXZ = headingXZ;
    turtle.headingXY = headingXY;
    turtle.headingYZ = headingYZ;
  }
  turtle.x = startX;
  turtle.y = startY;
  turtle.z = startZ;
  Activation* current = bottom;
  interpreter.stepCount += static_cast<uint64_t>(lengths[slot]);
  *current = Activation{static_cast<int16_t>(slot), 0, static_cast<int16_t>(level - 1),
                        DivideStep(length, document.divisor1)};

  for (;;) {
    if (current->index >= lengths[current->slot]) {
      if (current == bottom) break;
      --current;
      // The rule symbol that started the finished expansion is done.
      if (!showStep(interpreter.operations[current->slot][current->index - 1].symbol)) break;
      continue;
    }
    const RuleOperation& operation = interpreter.operations[current->slot][current->index++];
    if (operation.kind != kRule) {
      ApplySymbol(operation, turtle, current->step);
    } else {
      int target = operation.target;
      float fromX = turtle.x;
      float fromY = turtle.y;
      float fromZ = turtle.z;
      Move(turtle, current->step);
      if (current->remaining <= 0 || target == kSlotH) {
        if (target != kSlotLowerD) {
          output(fromX, fromY, fromZ);
        }
      } else if (!PollBeforeExpansion(path, segments, turtle)) {
        break;  // stopped: the figure stays as far as it was drawn
      } else {
        // The expansion starts again where this step started.
        turtle.x = fromX;
        turtle.y = fromY;
        turtle.z = fromZ;
        float step = DivideStep(current->step, document.divisor1);
        if (current->remaining == 1) {
          if (!walkDeepest(target, step)) break;
        } else {
          int16_t remaining = current->remaining;
          interpreter.stepCount += static_cast<uint64_t>(lengths[target]);
          ++current;
          *current = Activation{static_cast<int16_t>(target), 0,
                                static_cast<int16_t>(remaining - 1), step};
          continue;  // its step display follows when the expansion ends
        }
      }
    }
    if (!showStep(operation.symbol)) break;
  }
  BeforeHook(path, segments, turtle);
}
