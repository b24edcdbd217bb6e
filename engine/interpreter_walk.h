// The interpreter's walk, for any segment sink given at compile time: the
// model hands every drawn step to the sink, which may count it, record it
// or draw it, and knows nothing of where it goes. Inline, so that each sink
// gets a loop of its own with nothing called per segment but the sink.
//
// A sink is a type with
//   void Segment(float fromX, float fromY, float fromZ,
//                float toX, float toY, float toZ);  every drawn step
//   void Flush();        before a hook runs: whatever it holds back applied
//   void Load();         at the start and after a hook, which may change anything
//   bool PollWanted();   at an expansion with a poll hook: whether it runs now
//
// A walk made with kReturnsAtPoll does not call the poll hook: it returns
// WalkEnd::atPoll where the hook would run, and the caller runs it and calls
// again with resume set. So the poll may wait (the page yields to the
// browser there) with no frame of the walk below it.
#pragma once

#include <cmath>
#include <cstdint>

#include "engine/alphabet.h"
#include "engine/document.h"
#include "engine/drawing_state.h"
#include "engine/interpreter.h"
#include "platform/check.h"

// Sine and cosine of a heading into the cache entry; out of line, as it is rare.
void FillTrig(HeadingTrig& entry, float heading);

namespace turtle_walk {

inline bool IsFlat(float heading) {
  return heading == 0.0f || heading == 360.0f;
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

}  // namespace turtle_walk

// Advances the turtle one step within the plane its headings choose; with
// two or three headings off 0 and 360 it stays where it is.
[[gnu::always_inline]] inline void MoveTurtle(TurtleState& turtle, float step) {
  using namespace turtle_walk;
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
}

namespace turtle_walk {

// Whether a division by `divisor` changes a step: a zero divisor leaves it
// as it is, and one of 1 gives the same bits. Taking none then keeps a long
// chain of nested expansions off the divider (a rule that expands into
// itself divides at every level, each division waiting on the last).
inline bool DividesStep(float divisor) {
  return divisor != 0.0f && divisor != 1.0f;
}

inline float DivideStep(float step, float divisor) {
  return DividesStep(divisor) ? step / divisor : step;
}

inline void SaveTurtle(const TurtleState& turtle) {
  if (interpreter.stackDepth >= kTurtleStackSize) {
    ++interpreter.ignoredPushes;  // its ] will be ignored too
    return;
  }
  interpreter.turtleStack[interpreter.stackDepth++] = turtle;
}

inline void RestoreTurtle(TurtleState& turtle) {
  if (interpreter.ignoredPushes > 0) {
    --interpreter.ignoredPushes;
    return;
  }
  if (interpreter.stackDepth == 0) return;  // nothing saved: a reversed rule's leading ]
  turtle = interpreter.turtleStack[--interpreter.stackDepth];
}

// Before a hook runs: what the sink holds back applied, the segments
// counted, the turtle as it is. After it, the sink loads the drawing's state
// again, since a hook may change anything.
template <typename Sink>
[[gnu::always_inline]] inline void BeforeHook(Sink& sink, uint64_t& segments,
                                              const TurtleState& turtle) {
  sink.Flush();
  interpreter.segmentCount += segments;
  segments = 0;
  interpreter.turtle = turtle;
}

// The poll at the start of every expansion; false when a stop is in force.
// The hooks see the turtle `seen()` gives, made only when one runs.
template <typename Sink, typename Seen>
[[gnu::always_inline]] inline bool PollBeforeExpansion(Sink& sink, uint64_t& segments, Seen seen) {
  if (drawing.hooks.pollInterrupt != nullptr && sink.PollWanted()) {
    BeforeHook(sink, segments, seen());
    if (drawing.hooks.expansionStart != nullptr) drawing.hooks.expansionStart();
    drawing.hooks.pollInterrupt();
    sink.Load();
  } else if (drawing.hooks.expansionStart != nullptr) [[unlikely]] {
    BeforeHook(sink, segments, seen());
    drawing.hooks.expansionStart();
    sink.Load();
  }
  return !drawing.stopRequested;
}

enum class PollStep : uint8_t { goOn, stop, atPoll };

// PollBeforeExpansion for a walk that returns where the poll hook would run
// (atPoll), the sink flushed and the turtle written back.
template <typename Sink, typename Seen>
[[gnu::always_inline]] inline PollStep PollOrReturn(Sink& sink, uint64_t& segments, Seen seen) {
  if (drawing.hooks.pollInterrupt != nullptr && sink.PollWanted()) {
    BeforeHook(sink, segments, seen());
    return PollStep::atPoll;
  }
  if (drawing.hooks.expansionStart != nullptr) [[unlikely]] {
    BeforeHook(sink, segments, seen());
    drawing.hooks.expansionStart();
    sink.Load();
  }
  return drawing.stopRequested ? PollStep::stop : PollStep::goOn;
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

}  // namespace turtle_walk

enum class WalkEnd : uint8_t { finished, atPoll };

namespace turtle_walk {

// The walk with step mode on or off, chosen at compile time: without it no
// call takes the turtle's or the sink's address, so both stay in registers.
template <typename Sink, bool kStepping, bool kReturnsAtPoll>
WalkEnd Walk(const DecodedRules& rules, int slot, float startX, float startY, float startZ,
             float headingXZ, float headingXY, float headingYZ, float length, int16_t level,
             [[maybe_unused]] bool resume) {
  std::vector<Activation>& activations = interpreter.activations;
  // One activation per level of depth, all reserved before the walk.
  activations.resize(static_cast<size_t>(level) + 1);
  Activation* const bottom = activations.data();

  // A copy in the frame: no pixel stored can change it, so it stays in
  // registers or at hand while the loop runs.
  int16_t lengths[kRuleSlotCount];
  for (int i = 0; i < kRuleSlotCount; ++i)
    lengths[i] = rules.lengths[i];
  // The turtle lives in a local while the walk runs and is written back
  // whenever a hook may look at it.
  TurtleState turtle = interpreter.turtle;
  Sink sink;
  sink.Load();
  uint64_t segments = 0;  // output, not yet in interpreter.segmentCount
  // False once a stop is in force: nothing more is drawn after it. Only
  // the test stays in the loop; the step display's work is out of it.
  auto showStepInfo = [&](char symbol) __attribute__((noinline)) {
    if (drawing.stopRequested) return false;
    BeforeHook(sink, segments, turtle);
    drawing.hooks.showStepInfo(symbol);
    sink.Load();
    return !drawing.stopRequested;
  };
  auto showStep = [&](char symbol) __attribute__((always_inline)) {
    if constexpr (kStepping) {
      return showStepInfo(symbol);
    } else {
      (void)symbol;
      return true;
    }
  };
  // Every drawn step, from the position before the step to the turtle's.
  auto output = [&](float fromX, float fromY, float fromZ) __attribute__((always_inline)) {
    ++segments;
    sink.Segment(fromX, fromY, fromZ, turtle.x, turtle.y, turtle.z);
  };
  // An expansion at the deepest level draws a step for each of its rule
  // symbols and starts nothing: it runs here whole, without an activation,
  // unless a stop comes at one of its steps (false then).
  auto walkDeepest = [&](int ruleSlot, float step) __attribute__((always_inline)) {
    const RuleOperation* operations = rules.operations[ruleSlot];
    interpreter.stepCount += static_cast<uint64_t>(lengths[ruleSlot]);
    for (int i = 0, count = lengths[ruleSlot]; i < count; ++i) {
      const RuleOperation& operation = operations[i];
      if (operation.kind == kRule) {
        float fromX = turtle.x;
        float fromY = turtle.y;
        float fromZ = turtle.z;
        MoveTurtle(turtle, step);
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

  // Tested once, not at every expansion.
  const float divisor1 = document.divisor1;
  const bool expansionsDivide = DividesStep(divisor1);
  Activation* current = bottom;
  // Resumed: the poll before the next expansion has run.
  [[maybe_unused]] bool polled = false;
  bool starts = true;
  auto unmoved = [&]() __attribute__((always_inline)) {
    return turtle;
  };
  if constexpr (kReturnsAtPoll) {
    const WalkResumePoint& point = interpreter.walkResume;
    if (resume) {
      polled = true;
      if (point.depth >= 0) {
        // Back before the rule symbol the poll came at: it is walked again.
        starts = false;
        current = bottom + point.depth;
        --current->index;
        turtle.x = point.x;
        turtle.y = point.y;
        turtle.z = point.z;
      }
    } else if (PollStep poll = PollOrReturn(sink, segments, unmoved); poll != PollStep::goOn) {
      interpreter.walkResume = WalkResumePoint{-1, 0, 0, 0};
      return poll == PollStep::stop ? WalkEnd::finished : WalkEnd::atPoll;
    }
  } else if (!PollBeforeExpansion(sink, segments, unmoved)) {
    return WalkEnd::finished;
  }
  if (starts) {
    polled = false;
    if (slot == kSlotInitial) {
      turtle.headingXZ = headingXZ;
      turtle.headingXY = headingXY;
      turtle.headingYZ = headingYZ;
    }
    turtle.x = startX;
    turtle.y = startY;
    turtle.z = startZ;
    interpreter.stepCount += static_cast<uint64_t>(lengths[slot]);
    *current = Activation{static_cast<int16_t>(slot), 0, static_cast<int16_t>(level - 1),
                          DivideStep(length, document.divisor1)};
  }

  for (;;) {
    if (current->index >= lengths[current->slot]) {
      // Expansions that end together (a rule ending in a rule symbol) end
      // in a loop of their own: deep nesting unwinds with a branch a level.
      bool ended = false;
      do {
        if (current == bottom) {
          ended = true;
          break;
        }
        --current;
        // The rule symbol that started the finished expansion is done.
        if (!showStep(rules.operations[current->slot][current->index - 1].symbol)) {
          ended = true;
          break;
        }
      } while (current->index >= lengths[current->slot]);
      if (ended) break;
    }
    const RuleOperation& operation = rules.operations[current->slot][current->index++];
    if (operation.kind != kRule) {
      ApplySymbol(operation, turtle, current->step);
    } else if (int target = operation.target; current->remaining <= 0 || target == kSlotH) {
      float fromX = turtle.x;
      float fromY = turtle.y;
      float fromZ = turtle.z;
      MoveTurtle(turtle, current->step);
      if (target != kSlotLowerD) {
        output(fromX, fromY, fromZ);
      }
    } else {
      // An expansion starts where its step starts: the step itself is
      // taken only for a hook to see, or when the walk stops here.
      auto stepped = [&]() __attribute__((always_inline)) {
        TurtleState after = turtle;
        MoveTurtle(after, current->step);
        return after;
      };
      if constexpr (kReturnsAtPoll) {
        if (polled) {
          polled = false;
        } else if (PollStep poll = PollOrReturn(sink, segments, stepped); poll != PollStep::goOn) {
          if (poll == PollStep::stop) {
            turtle = stepped();
            break;
          }
          interpreter.walkResume =
              WalkResumePoint{static_cast<int16_t>(current - bottom), turtle.x, turtle.y, turtle.z};
          return WalkEnd::atPoll;
        }
      } else if (!PollBeforeExpansion(sink, segments, stepped)) {
        turtle = stepped();
        break;  // stopped: the figure stays as far as it was drawn
      }
      float step = expansionsDivide ? current->step / divisor1 : current->step;
      if (current->remaining == 1) {
        if (!walkDeepest(target, step)) break;
      } else {
        int16_t remaining = current->remaining;
        interpreter.stepCount += static_cast<uint64_t>(lengths[target]);
        ++current;
        *current =
            Activation{static_cast<int16_t>(target), 0, static_cast<int16_t>(remaining - 1), step};
        continue;  // its step display follows when the expansion ends
      }
    }
    if (!showStep(operation.symbol)) break;
  }
  BeforeHook(sink, segments, turtle);
  return WalkEnd::finished;
}

}  // namespace turtle_walk

// Interprets rule slot `slot` (0..10) of the decoded rules as InterpretRule
// does, handing every drawn step to a Sink of its own. The sink lives in the
// walk's frame and its address is never given away, so that the compiler
// keeps what it holds in registers. With kReturnsAtPoll, `resume` goes on
// from where the last call returned atPoll (the same arguments again).
template <typename Sink, bool kReturnsAtPoll = false>
WalkEnd WalkRule(const DecodedRules& rules, int slot, float startX, float startY, float startZ,
                 float headingXZ, float headingXY, float headingYZ, float length, int16_t level,
                 bool resume = false) {
  TARVO_CHECK(slot >= 0 && slot < kRuleSlotCount, "no such rule slot");
  if (level < 1) return WalkEnd::finished;
  if (document.stepMode != 0 && drawing.hooks.showStepInfo != nullptr) {
    return turtle_walk::Walk<Sink, true, kReturnsAtPoll>(rules, slot, startX, startY, startZ,
                                                         headingXZ, headingXY, headingYZ, length,
                                                         level, resume);
  }
  return turtle_walk::Walk<Sink, false, kReturnsAtPoll>(
      rules, slot, startX, startY, startZ, headingXZ, headingXY, headingYZ, length, level, resume);
}
