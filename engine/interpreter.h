// The turtle interpreter: walks a rule slot symbol by symbol, expanding rule
// symbols one level deeper and drawing steps at the deepest level, without
// ever building the rewritten string. Running expansions are kept on an
// explicit stack of small records, one per level of depth, so that deep
// levels need neither call stack nor more memory than their depth.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/alphabet.h"

// Position in drawing units and the three plane headings in degrees.
struct TurtleState {
  float x;
  float y;
  float z;
  float headingXZ;  // within the x-z plane, from +x towards +z; turned by ( ) |
  float headingYZ;  // within the y-z plane, from +y towards +z; turned by & ^
  float headingXY;  // within the x-y plane, from +y towards +x; turned by + -
};

inline constexpr int kTurtleStackSize = 32;
inline constexpr int kRuleSlotOperations = 11;      // one decoded list per rule slot
inline constexpr int kRuleSlotOperationSize = 128;  // a slot holds at most 127 symbols

// Degrees to radians, as every document has always been drawn.
inline constexpr double kRadiansPerDegree = 0.017453292;

// One running expansion of a rule.
struct Activation {
  int16_t slot;       // rule slot 0..10
  int16_t index;      // next symbol of the slot
  int16_t remaining;  // expansions left below this rule's symbols
  float step;         // this expansion's step length; scale symbols change it here only
};

// Sine and cosine of one heading, remembered while headings repeat.
struct HeadingTrig {
  uint32_t headingBits;  // the heading's float bits; kEmptyHeadingBits when empty
  uint32_t unused;       // named, so that a reset leaves no byte of the entry as it was
  double sine;
  double cosine;
};
inline constexpr int kHeadingTrigEntries = 64;
// A signalling NaN: turtle arithmetic never produces one, so an empty entry
// matches no heading.
inline constexpr uint32_t kEmptyHeadingBits = 0x7F800001u;

// One decoded symbol of a rule slot.
struct RuleOperation {
  uint8_t kind;    // what the symbol does: a SymbolKind
  uint8_t target;  // rule slot of a rule symbol (kSlotH for H), axis of a turn
  char symbol;     // the symbol itself, for the step display
  float angle;     // signed angle of a turn
};

// Every rule slot decoded, up to its measured length.
struct DecodedRules {
  int16_t lengths[kRuleSlotOperations];  // symbols of each slot, 0..127
  RuleOperation operations[kRuleSlotOperations][kRuleSlotOperationSize];
};

// Where a walk that returned at a poll goes on (interpreter_walk.h): the
// rule symbol before activation `depth`'s next one, walked again from
// (x, y, z) without the poll; depth -1: the walk's start.
struct WalkResumePoint {
  int16_t depth;
  float x;
  float y;
  float z;
};

struct InterpreterState {
  TurtleState turtle;
  TurtleState turtleStack[kTurtleStackSize];  // saved by [ and restored by ]
  int16_t stackDepth;                         // entries in use; reset once per drawing
  int32_t ignoredPushes;                      // [ met with a full stack, still unmatched
  uint64_t segmentCount;                      // calls of the segment output so far
  uint64_t stepCount;  // symbols walked so far: every expansion adds its rule's length
  std::vector<Activation> activations;  // the expansions running now, outermost first
  WalkResumePoint walkResume;           // set when a walk returned at a poll
  HeadingTrig headingTrig[kHeadingTrigEntries];
};

extern InterpreterState interpreter;

// Turtle at the origin, empty stacks, no segments counted.
void ResetInterpreter();

// Empties the bracket stack; the drawing driver does this once per drawing.
void ResetTurtleStack();

// Decodes every slot of the prepared rules with the document's turn angle.
void DecodeRules(DecodedRules* rules);

// Interprets rule slot `slot` (0..10) from position (startX, startY, startZ)
// with step length `length` / divisor1, `level` - 1 expansions deep, and
// hands every drawn step to drawing.hooks.outputSegment (none: only counted).
// The three headings are taken only for slot 0. Levels below 1 do nothing.
// The drawing on the screen walks the same way with a sink of its own
// (interpreter_walk.h).
void InterpretRule(int slot, float startX, float startY, float startZ, float headingXZ,
                   float headingXY, float headingYZ, float length, int16_t level);

// The symbol as the interpreter walks it: its alphabet row, with the signed
// angle of a turn for this turn angle.
RuleOperation DecodeSymbol(char symbol, float turnAngle);

// Adds angle degrees to one heading (kAxisXZ, kAxisXY or kAxisYZ), folding
// once into 0..360; 360 itself stays 360.
void TurnTurtle(int axis, float angle);

// A segment output that only counts: as the drawing's output hook, the
// interpreter counts segments without calling anything for them.
void CountSegmentOnly(float x1, float y1, float z1, float x2, float y2, float z2);
