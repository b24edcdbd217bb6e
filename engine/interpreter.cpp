// Sections: state, motion model, the interpreter loop.
#include "engine/interpreter.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "engine/document.h"
#include "engine/drawing_driver.h"
#include "engine/projection.h"

InterpreterState interpreter;

// ---- state -----------------------------------------------------------------

void ResetInterpreter() {
  interpreter.turtle = TurtleState{};
  ResetTurtleStack();
  interpreter.segmentCount = 0;
  interpreter.activations.clear();
  for (HeadingTrig& entry : interpreter.headingTrig)
    entry = HeadingTrig{};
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

const HeadingTrig& TrigOf(float heading) {
  uint32_t bits = std::bit_cast<uint32_t>(heading);
  HeadingTrig& entry = interpreter.headingTrig[(bits * 2654435761u) >> 26];
  if (!entry.valid || entry.headingBits != bits) {
    double radians = heading * kRadiansPerDegree;
    entry.headingBits = bits;
    entry.valid = 1;
    entry.sine = std::sin(radians);
    entry.cosine = std::cos(radians);
  }
  return entry;
}

// A division by a zero divisor leaves the step as it is.
inline float DivideStep(float step, float divisor) {
  return divisor == 0.0f ? step : step / divisor;
}

}  // namespace

static_assert(kHeadingTrigEntries == 64, "TrigOf keeps the top six bits of the hash");

void TurnTurtle(int axis, float angle) {
  float* heading = nullptr;
  switch (axis) {
    case kAxisXZ:
      heading = &interpreter.turtle.headingXZ;
      break;
    case kAxisXY:
      heading = &interpreter.turtle.headingXY;
      break;
    case kAxisYZ:
      heading = &interpreter.turtle.headingYZ;
      break;
    default:
      return;
  }
  float h = *heading + angle;
  if (h > 360.0f) h = h - 360.0f;
  if (h < 0.0f) h = h + 360.0f;
  *heading = h;
}

void MoveTurtle(float step) {
  TurtleState& turtle = interpreter.turtle;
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

// ---- the interpreter loop --------------------------------------------------

namespace {

constexpr int kSlotH = 11;  // H: one drawn step at every depth, no rule

// The rule slot a symbol expands to, kSlotH for H, 0 for every other symbol.
constexpr int RuleSlotOf(unsigned char symbol) {
  switch (symbol) {
    case 'd':
      return kSlotLowerD;
    case 'D':
      return kSlotUpperD;
    case 'L':
      return kSlotL;
    case 'R':
      return kSlotR;
    case 'X':
      return kSlotX;
    case 'Y':
      return kSlotY;
    case 'T':
      return kSlotT;
    case 'B':
      return kSlotMirrorT;
    case 't':
      return kSlotReversedT;
    case 'b':
      return kSlotReversedMirrorT;
    case 'H':
      return kSlotH;
    default:
      return 0;
  }
}

inline void OutputSegment(float x1, float y1, float z1, float x2, float y2, float z2) {
  ++interpreter.segmentCount;
  if (drawing.hooks.outputSegment != nullptr) {
    drawing.hooks.outputSegment(x1, y1, z1, x2, y2, z2);
  } else {
    DrawSegment(x1, y1, z1, x2, y2, z2);
  }
}

inline void AfterSymbol(unsigned char symbol) {
  if (document.stepMode && !drawing.stopRequested && drawing.hooks.showStepInfo != nullptr) {
    drawing.hooks.showStepInfo(static_cast<char>(symbol));
  }
}

// Starts an expansion: polls for a stop, then pushes its activation with the
// turtle back at the start position. False when a stop is in force.
bool Enter(int slot, float startX, float startY, float startZ, float length, int level) {
  if (drawing.hooks.pollInterrupt != nullptr) drawing.hooks.pollInterrupt();
  if (drawing.stopRequested) return false;
  TurtleState& turtle = interpreter.turtle;
  turtle.x = startX;
  turtle.y = startY;
  turtle.z = startZ;
  interpreter.activations.push_back(Activation{static_cast<int16_t>(slot), 0,
                                               static_cast<int16_t>(level - 1),
                                               DivideStep(length, document.divisor1)});
  return true;
}

void SaveTurtle() {
  if (interpreter.stackDepth >= kTurtleStackSize) {
    ++interpreter.ignoredPushes;  // its ] will be ignored too
    return;
  }
  interpreter.turtleStack[interpreter.stackDepth++] = interpreter.turtle;
}

void RestoreTurtle() {
  if (interpreter.ignoredPushes > 0) {
    --interpreter.ignoredPushes;
    return;
  }
  if (interpreter.stackDepth == 0) return;  // nothing saved: a reversed rule's leading ]
  interpreter.turtle = interpreter.turtleStack[--interpreter.stackDepth];
}

}  // namespace

void InterpretRule(int slot, float startX, float startY, float startZ, float headingXZ,
                   float headingXY, float headingYZ, float length, int16_t level) {
  if (slot < 0 || slot >= kRuleSlotCount || level < 1) return;
  std::vector<Activation>& activations = interpreter.activations;
  activations.clear();
  // One activation per level of depth; reserving them all keeps references valid.
  activations.reserve(static_cast<size_t>(level) + 1);

  int16_t lengths[kRuleSlotCount];
  for (int k = 0; k < kRuleSlotCount; ++k) {
    lengths[k] = std::clamp<int16_t>(document.ruleLengths[k], 0, kMaxRuleLength);
  }
  const auto& rules = document.ruleTable;
  TurtleState& turtle = interpreter.turtle;

  if (!Enter(slot, startX, startY, startZ, length, level)) return;
  if (slot == kSlotInitial) {
    turtle.headingXZ = headingXZ;
    turtle.headingXY = headingXY;
    turtle.headingYZ = headingYZ;
  }

  while (!activations.empty()) {
    Activation& current = activations.back();
    if (current.index >= lengths[current.slot]) {
      activations.pop_back();
      if (activations.empty()) break;
      // The rule symbol that started this expansion is done.
      const Activation& caller = activations.back();
      AfterSymbol(static_cast<unsigned char>(rules[caller.slot][caller.index - 1]));
      continue;
    }
    unsigned char symbol = static_cast<unsigned char>(rules[current.slot][current.index++]);
    switch (symbol) {
      case '+':
        TurnTurtle(kAxisXY, document.turnAngle);
        break;
      case '-':
        TurnTurtle(kAxisXY, -document.turnAngle);
        break;
      case '&':
        TurnTurtle(kAxisYZ, document.turnAngle);
        break;
      case '^':
        TurnTurtle(kAxisYZ, -document.turnAngle);
        break;
      case ')':
        TurnTurtle(kAxisXZ, document.turnAngle);
        break;
      case '(':
        TurnTurtle(kAxisXZ, -document.turnAngle);
        break;
      case '|':
        TurnTurtle(kAxisXZ, 180.0f);
        break;
      case '{':
        current.step = DivideStep(current.step, document.divisor2);
        break;
      case '}':
        current.step = current.step * document.divisor2;
        break;
      case '<':
        current.step = DivideStep(current.step, document.divisor3);
        break;
      case '>':
        current.step = current.step * document.divisor3;
        break;
      case '[':
        SaveTurtle();
        break;
      case ']':
        RestoreTurtle();
        break;
      default: {
        int target = RuleSlotOf(symbol);
        if (target == 0) break;  // not a turtle symbol
        float fromX = turtle.x;
        float fromY = turtle.y;
        float fromZ = turtle.z;
        MoveTurtle(current.step);
        if (current.remaining <= 0 || target == kSlotH) {
          if (target != kSlotLowerD) {
            OutputSegment(fromX, fromY, fromZ, turtle.x, turtle.y, turtle.z);
          }
        } else if (Enter(target, fromX, fromY, fromZ, current.step, current.remaining)) {
          continue;  // its step display follows when the expansion ends
        }
        break;
      }
    }
    AfterSymbol(symbol);
  }
}
