/*
 * Walks the current document's rules by recursion and records the segments, steps and polls met on
 * the way. Interpret reads the symbols of one slot; a drawing symbol goes to ExpandOrDraw, which
 * ends in a move or calls Interpret one level down. The turtle, the bracket stack and the stop
 * flag are shared by the whole walk, while the step length is local to each expansion.
 */
#include "tests/support/reference_interpreter.h"

#include <cmath>

#include "engine/document.h"

namespace {

// Headings are in degrees. Their order here is xz, yz, xy, but Interpret takes xz, xy, yz.
struct Turtle {
  float x, y, z, hxz, hyz, hxy;
};

struct Reference {
  Turtle turtle{};
  Turtle stack[32];
  int depth = 0;
  // Pushes refused by a full stack and not yet matched by a pop.
  int ignored = 0;
  bool stop = false;
  ReferenceRun run;
  std::function<bool(int)> poll;
  std::function<bool(int)> stepStop;

  static TurtleState AsState(const Turtle& t) {
    return TurtleState{t.x, t.y, t.z, t.hxz, t.hyz, t.hxy};
  }

  // TurnBy wraps only above 360, so 350 + 10 stays 360 and must count as flat too.
  static bool Flat(float h) { return h == 0.0f || h == 360.0f; }

  // Wraps once, which is enough for angles of up to a full turn: 350 + 20 gives 10, and 10 - 20
  // gives 350.
  static void TurnBy(float& h, float angle) {
    h = h + angle;
    if (h > 360.0f) h = h - 360.0f;
    if (h < 0.0f) h = h + 360.0f;
  }

  // Moves only when at least two headings are flat; otherwise the turtle stays put. With all three
  // flat the first branch wins and the step goes along y.
  void Move(float step) {
    Turtle& t = turtle;
    if (Flat(t.hxz) && Flat(t.hyz)) {
      // The sum is formed in double and rounded to float once; rounding earlier could change the
      // last bits.
      t.x = static_cast<float>(t.x + std::sin(t.hxy * 0.017453292) * step);
      t.y = static_cast<float>(t.y + std::cos(t.hxy * 0.017453292) * step);
    } else if (Flat(t.hxz) && Flat(t.hxy)) {
      t.y = static_cast<float>(t.y + std::cos(t.hyz * 0.017453292) * step);
      t.z = static_cast<float>(t.z + std::sin(t.hyz * 0.017453292) * step);
    } else if (Flat(t.hyz) && Flat(t.hxy)) {
      t.x = static_cast<float>(t.x + std::cos(t.hxz * 0.017453292) * step);
      t.z = static_cast<float>(t.z + std::sin(t.hxz * 0.017453292) * step);
    }
  }

  static float Divide(float step, float divisor) { return divisor == 0.0f ? step : step / divisor; }

  void ExpandOrDraw(int slot, int remaining, float step) {
    Turtle from = turtle;
    Move(step);
    // Tests for exactly 0, so the walk has to start at level 1 or higher.
    if (remaining == 0 || slot == 11) {
      if (slot != 1) {
        run.segments.push_back(Segment{from.x, from.y, from.z, turtle.x, turtle.y, turtle.z});
      }
      return;
    }
    // Slot is 1 to 10 here, and Interpret uses the heading arguments only for slot 0, so the zeros
    // have no effect.
    Interpret(slot, from.x, from.y, from.z, 0, 0, 0, step, remaining);
  }

  void Interpret(int slot, float sx, float sy, float sz, float hxz, float hxy, float hyz,
                 float length, int level) {
    // The poll comes before the position is set: it sees the turtle already moved one step by
    // ExpandOrDraw, and a step count without this slot's symbols. A stop here leaves both that
    // way.
    ++run.polls;
    run.polledTurtles.push_back(AsState(turtle));
    run.polledSteps.push_back(run.stepCount);
    if (poll && poll(run.polls)) stop = true;
    if (stop) return;
    run.stepCount += static_cast<uint64_t>(document.ruleLengths[slot]);
    if (slot == 0) {
      turtle.hxz = hxz;
      turtle.hxy = hxy;
      turtle.hyz = hyz;
    }
    float step = Divide(length, document.divisor1);
    turtle.x = sx;
    turtle.y = sy;
    turtle.z = sz;
    int remaining = level - 1;
    const char* rule = document.ruleTable[slot];
    for (int i = 0; i < document.ruleLengths[slot]; ++i) {
      // A stop ends the whole walk: nothing after it is drawn or shown.
      if (stop) return;
      char ch = rule[i];
      switch (ch) {
        case 'd':
          ExpandOrDraw(1, remaining, step);
          break;
        case 'D':
          ExpandOrDraw(2, remaining, step);
          break;
        case 'L':
          ExpandOrDraw(3, remaining, step);
          break;
        case 'R':
          ExpandOrDraw(4, remaining, step);
          break;
        case 'X':
          ExpandOrDraw(5, remaining, step);
          break;
        case 'Y':
          ExpandOrDraw(6, remaining, step);
          break;
        case 'T':
          ExpandOrDraw(7, remaining, step);
          break;
        case 'B':
          ExpandOrDraw(8, remaining, step);
          break;
        case 't':
          ExpandOrDraw(9, remaining, step);
          break;
        case 'b':
          ExpandOrDraw(10, remaining, step);
          break;
        case 'H':
          ExpandOrDraw(11, remaining, step);
          break;
        case '+':
          TurnBy(turtle.hxy, document.turnAngle);
          break;
        case '-':
          TurnBy(turtle.hxy, -document.turnAngle);
          break;
        case '&':
          TurnBy(turtle.hyz, document.turnAngle);
          break;
        case '^':
          TurnBy(turtle.hyz, -document.turnAngle);
          break;
        case ')':
          TurnBy(turtle.hxz, document.turnAngle);
          break;
        case '(':
          TurnBy(turtle.hxz, -document.turnAngle);
          break;
        case '|':
          TurnBy(turtle.hxz, 180.0f);
          break;
        case '{':
          // Brackets do not save the step, and a scale left open ends with this expansion.
          step = Divide(step, document.divisor2);
          break;
        case '}':
          step = step * document.divisor2;
          break;
        case '<':
          step = Divide(step, document.divisor3);
          break;
        case '>':
          step = step * document.divisor3;
          break;
        case '[':
          if (depth < 32) {
            stack[depth++] = turtle;
          } else {
            ++ignored;
          }
          break;
        case ']':
          // Refused pushes are the innermost, so their pops are used up first: after 33 pushes the
          // first pop only lowers ignored, and the second restores stack[31].
          if (ignored > 0) {
            --ignored;
          } else if (depth > 0) {
            turtle = stack[--depth];
          }
          break;
        default:
          break;
      }
      // Unknown symbols count as steps too. An expanded symbol is recorded after the symbols
      // inside it.
      if (document.stepMode && !stop) {
        run.steps.push_back(ch);
        if (stepStop && stepStop(static_cast<int>(run.steps.size()))) stop = true;
      }
    }
  }
};

}  // namespace

ReferenceRun RunReference(int level, const std::function<bool(int)>& poll,
                          const std::function<bool(int)>& stepStop) {
  Reference reference;
  reference.poll = poll;
  reference.stepStop = stepStop;
  // Interpret divides by divisor1 on entry, so the product makes level 1 draw at stepLength: with
  // divisor1 2 and stepLength 10, level 1 steps by 10 and level 2 by 5.
  reference.Interpret(0, document.startX, document.startY, document.startZ, document.startHeadingXZ,
                      document.startHeadingXY, document.startHeadingYZ,
                      document.divisor1 * document.stepLength, level);
  reference.run.turtle = Reference::AsState(reference.turtle);
  return reference.run;
}
