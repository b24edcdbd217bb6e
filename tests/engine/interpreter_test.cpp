// The turtle interpreter: segments, motion model, brackets, scale symbols,
// step display and stops, checked against the recursive reference.
#include "engine/interpreter.h"
#include "engine/interpreter_walk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/document.h"
#include "engine/rules.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/reference_interpreter.h"

namespace {

class InterpreterTest : public EngineTest {};

// One document and the level to walk it to. The initial string is a std::string because one case
// builds it at run time from 40 brackets on each side.
struct DocumentCase {
  const char* label;
  std::string initial;
  const char* lowerD;
  const char* upperD;
  const char* ruleT;
  float turnAngle;
  float divisor1;
  float divisor2;
  float divisor3;
  int level;
  // The headings stand in the order XZ, YZ, XY, so a row ending in 0, 0, 90 starts in the x-y
  // plane facing along +x.
  int16_t headingXZ, headingYZ, headingXY;
};

// Starts from the default document, so what a case doesn't name, such as the start point, the step
// length of 200 and the L, R, X and Y rules, is the same for all cases.
void Apply(const DocumentCase& c) {
  SetDefaultDocument();
  SetRuleText(kSlotInitial, c.initial.c_str());
  SetRuleText(kSlotLowerD, c.lowerD);
  SetRuleText(kSlotUpperD, c.upperD);
  SetRuleText(kSlotT, c.ruleT);
  document.turnAngle = c.turnAngle;
  document.divisor1 = c.divisor1;
  document.divisor2 = c.divisor2;
  document.divisor3 = c.divisor3;
  document.startHeadingXZ = c.headingXZ;
  document.startHeadingYZ = c.headingYZ;
  document.startHeadingXY = c.headingXY;
  // Must follow the SetRuleText calls: the mirrored and reversed forms of T are worked out from
  // its text, and the derived rules case uses them.
  PrepareRules();
}

// Each row aims at one feature or edge. The small turns of 0.1 have no exact float value, so the
// sums show any difference in the order of rounding. The ignored symbols are written as separate
// literals because a hex escape takes in all hex digits that follow: "\xc8D" would swallow the D.
std::vector<DocumentCase> ReferenceCases() {
  return {
      {"default Koch", "D--D--D", "", "D+D--D+D", "", 60, 3, 0, 0, 5, 0, 0, 90},
      {"branches", "D", "", "D[+D]D[-D]D", "", 25.7f, 3, 0, 0, 4, 0, 0, 90},
      {"scale symbols", "D{D}D<D>D", "", "D{+D}-D<D", "", 45, 2, 2, 1.5f, 3, 0, 0, 90},
      {"zero divisors", "{D}D<D>D", "", "D+{D}", "", 90, 3, 0, 0, 3, 0, 0, 90},
      {"zero first divisor", "D+D", "", "D-D", "", 90, 0, 0, 0, 3, 0, 0, 90},
      {"first divisor 1", "D-<D-<D", "", "D", "", 30, 1, 0, 1.08f, 6, 0, 0, 90},
      {"lower d", "DdD", "d+d", "D-d", "", 90, 2, 0, 0, 3, 0, 0, 90},
      {"H at every depth", "HDH", "", "H+D", "", 30, 2, 0, 0, 4, 0, 0, 90},
      {"derived rules", "TBtb", "", "D", "T+[B]-t{b}", 30, 2, 2, 0, 3, 0, 0, 90},
      {"planes", "D&D^D(D)D|D", "", "D&D(D", "", 90, 2, 0, 0, 3, 0, 0, 0},
      {"bracket overflow", std::string(40, '[') + "D+D" + std::string(40, ']') + "D", "", "+D", "",
       45, 2, 0, 0, 2, 0, 0, 90},
      {"unbalanced brackets", "D]]D[[D", "", "[D]]+D", "", 60, 2, 0, 0, 3, 0, 0, 90},
      {"ignored symbols",
       "F f1D~\x7f"
       "\xc8"
       "D",
       "", "D-Df", "", 60, 3, 0, 0, 2, 0, 0, 90},
      {"bar with turn angle 0", "D|D|D", "", "D|D", "", 0, 2, 0, 0, 3, 0, 0, 90},
      {"accumulated small turns", "+++++D", "", "D+++D", "", 0.1f, 2, 0, 0, 3, 0, 0, 0},
  };
}

TEST_F(InterpreterTest, MatchesTheRecursiveReference) {
  for (const DocumentCase& c : ReferenceCases()) {
    Apply(c);
    // The counter runs on from one walk to the next, so the segments of this walk are the
    // difference.
    uint64_t countBefore = interpreter.segmentCount;
    std::vector<Segment> segments = InterpretLevel(c.level);
    ReferenceRun reference = RunReference(c.level);
    // Compared without a tolerance: the interpreter must round at the same places as the
    // reference, not just come close.
    EXPECT_EQ(segments, reference.segments) << c.label;
    EXPECT_EQ(interpreter.segmentCount - countBefore, reference.segments.size()) << c.label;
  }
}

// The step hook is handed nothing but the symbol, so its record lives out here and has to be
// cleared before each walk.
std::vector<char> steps;
void RecordStep(char symbol) {
  steps.push_back(symbol);
}

TEST_F(InterpreterTest, StepDisplayFollowsEverySymbolInOrder) {
  for (const DocumentCase& c : ReferenceCases()) {
    Apply(c);
    document.stepMode = 1;
    steps.clear();
    drawing.hooks.showStepInfo = RecordStep;
    InterpretLevel(c.level);
    ReferenceRun reference = RunReference(c.level);
    EXPECT_EQ(steps, reference.steps) << c.label;
  }
}

// A stop asked at a step display ends the walk there: nothing more is
// drawn or shown, wherever the step comes, within an expansion or where
// one or several nested expansions end together.
int stepsUntilStop;
// The symbol is recorded before the count is compared, so the step that asks for the stop is part
// of the record: with stepsUntilStop at 3, three symbols are expected.
void RecordStepAndStop(char symbol) {
  RecordStep(symbol);
  if (static_cast<int>(steps.size()) == stepsUntilStop) drawing.stopRequested = 1;
}
TEST_F(InterpreterTest, AStopAtAStepDisplayEndsTheWalkThere) {
  for (const DocumentCase& c : ReferenceCases()) {
    Apply(c);
    document.stepMode = 1;
    // The unstopped reference tells how many steps there are to stop at. A walk with fewer than
    // 120 is stopped at each of them in turn, a longer one at its first 120.
    const size_t shown = RunReference(c.level).steps.size();
    for (int stopAt = 1; stopAt <= static_cast<int>(std::min<size_t>(shown, 120)); ++stopAt) {
      steps.clear();
      stepsUntilStop = stopAt;
      // The round before ended with this flag set; left so, it would stop the new walk too.
      drawing.stopRequested = 0;
      drawing.hooks.showStepInfo = RecordStepAndStop;
      std::vector<Segment> segments = InterpretLevel(c.level);
      ReferenceRun reference =
          RunReference(c.level, nullptr, [&](int stepsShown) { return stepsShown == stopAt; });
      EXPECT_EQ(segments, reference.segments) << c.label << ", stop at step " << stopAt;
      EXPECT_EQ(steps, reference.steps) << c.label << ", stop at step " << stopAt;
    }
  }
}

// 0 means no stop, since the count is raised before it is compared and so starts at 1.
int pollsUntilStop;
int pollCount;
std::vector<std::vector<float>> polledTurtles;  // the turtle each poll saw
std::vector<uint64_t> polledSteps;              // and the step count, from 0 at the start
uint64_t stepsBefore;
// Puts the turtle in a form that gtest can both compare and print field by field. Both sides go
// through it, so the order of the fields doesn't matter.
std::vector<float> Fields(const TurtleState& t) {
  return {t.x, t.y, t.z, t.headingXZ, t.headingYZ, t.headingXY};
}
// Records first and asks for the stop afterwards, so the stopping poll is in the record as well.
// Step counts are taken relative to stepsBefore because the counter is not reset here.
void StopAtPoll() {
  polledTurtles.push_back(Fields(interpreter.turtle));
  polledSteps.push_back(interpreter.stepCount - stepsBefore);
  if (++pollCount == pollsUntilStop) drawing.stopRequested = 1;
}

// The polls and a stop also see the turtle where the reference has it: an
// expansion's poll sees it past the rule symbol's step, and a stop there
// leaves it so. They see the symbols of every expansion begun before them
// counted, and the walk leaves them all counted.
TEST_F(InterpreterTest, AStopEndsTheWalkWhereItCame) {
  // The last value, 0, lets the walk run to its end, so the same checks also cover an unstopped
  // walk.
  for (int stopAt : {1, 2, 3, 7, 20, 0}) {
    for (const DocumentCase& c : ReferenceCases()) {
      Apply(c);
      document.stepMode = 1;
      steps.clear();
      polledTurtles.clear();
      polledSteps.clear();
      stepsBefore = interpreter.stepCount;
      interpreter.turtle = TurtleState{};
      pollCount = 0;
      pollsUntilStop = stopAt;
      drawing.stopRequested = 0;
      drawing.hooks.pollInterrupt = StopAtPoll;
      drawing.hooks.showStepInfo = RecordStep;
      std::vector<Segment> segments = InterpretLevel(c.level);
      // The reference numbers its polls from 1, as StopAtPoll does, so both stop at the same one.
      ReferenceRun reference = RunReference(c.level, [&](int polls) { return polls == stopAt; });
      EXPECT_EQ(segments, reference.segments) << c.label << ", stop at poll " << stopAt;
      EXPECT_EQ(steps, reference.steps) << c.label << ", stop at poll " << stopAt;
      std::vector<std::vector<float>> expected;
      for (const TurtleState& turtle : reference.polledTurtles)
        expected.push_back(Fields(turtle));
      EXPECT_EQ(polledTurtles, expected) << c.label << ", stop at poll " << stopAt;
      EXPECT_EQ(Fields(interpreter.turtle), Fields(reference.turtle))
          << c.label << ", stop at poll " << stopAt;
      EXPECT_EQ(polledSteps, reference.polledSteps) << c.label << ", stop at poll " << stopAt;
      EXPECT_EQ(interpreter.stepCount - stepsBefore, reference.stepCount)
          << c.label << ", stop at poll " << stopAt;
    }
  }
}

// A sink that records every segment and wants every `pollEvery`-th poll.
int pollEvery = 1;
// Kept outside the sink because WalkRule is given the sink's type and no object: a count that must
// run on from one slice to the next can't depend on a sink member.
int pollsAsked = 0;
// RecordSegment stores each segment at once, so Flush and Load have nothing to do.
struct RecordingSink {
  void Segment(float x1, float y1, float z1, float x2, float y2, float z2) {
    RecordSegment(x1, y1, z1, x2, y2, z2);
  }
  void Flush() {}
  void Load() {}
  // Counts the question before testing it: with pollEvery at 3 the third, sixth and ninth polls
  // are wanted, and with 1 all of them.
  bool PollWanted() { return ++pollsAsked % pollEvery == 0; }
};

// What a poll sees of the walk.
struct AtPoll {
  // The number of segments really recorded, kept beside the interpreter's own count so that the
  // two can be checked against each other.
  size_t segments;
  uint64_t segmentCount, stepCount;
  float x, y, z, headingXZ, headingYZ, headingXY;
  int16_t stackDepth;
  int32_t ignoredPushes;
  // Compares member by member, floats exactly: the sliced walk has to repeat the whole walk to the
  // last bit.
  bool operator==(const AtPoll&) const = default;
};
std::vector<AtPoll> seenAtPolls;
// Takes its picture before StopAtPoll can raise the stop flag, so the stopping poll is seen like
// the others. It also serves to take the picture at the end of a walk.
void LookAndStopAtPoll() {
  const TurtleState& t = interpreter.turtle;
  seenAtPolls.push_back(AtPoll{recordedSegments.size(), interpreter.segmentCount,
                               interpreter.stepCount, t.x, t.y, t.z, t.headingXZ, t.headingYZ,
                               t.headingXY, interpreter.stackDepth, interpreter.ignoredPushes});
  StopAtPoll();
}

struct WalkSeen {
  std::vector<Segment> segments;
  std::vector<char> steps;
  std::vector<AtPoll> atPolls;
  AtPoll atEnd;
};

// Level `level` of the document walked whole (the walk calls the poll) or
// in slices (the walk returns at each poll, which runs here between them).
WalkSeen WalkLevelOfDocument(int level, bool inSlices, int stopAt) {
  // All records and counters are globals shared by both kinds of walk, so each walk begins by
  // clearing them.
  recordedSegments.clear();
  steps.clear();
  seenAtPolls.clear();
  pollCount = 0;
  pollsAsked = 0;
  pollsUntilStop = stopAt;
  drawing.stopRequested = 0;
  drawing.hooks.pollInterrupt = LookAndStopAtPoll;
  // Saved brackets outlast a walk. "D]]D[[D" leaves two saves behind, and without this the next
  // walk's first ] would restore one of them instead of being ignored.
  ResetTurtleStack();
  interpreter.turtle = TurtleState{};
  interpreter.segmentCount = 0;
  interpreter.stepCount = 0;
  // One decoding serves all slices: a resumed walk is handed the same rules it was started with.
  DecodedRules rules;
  DecodeRules(&rules);
  // The template argument cannot be deduced from the call, hence the spelled-out operator() below.
  auto walk = [&]<bool kReturnsAtPoll>(bool resume) {
    // The headings go in as XZ, XY, YZ, not in the order of DocumentCase; a swap would still
    // compile. The step starts one division too large, at 3 * 200 = 600 for the default document,
    // so that level 1 draws steps of 200 and level 2 steps of 66.7.
    return WalkRule<RecordingSink, kReturnsAtPoll>(
        rules, kSlotInitial, document.startX, document.startY, document.startZ,
        document.startHeadingXZ, document.startHeadingXY, document.startHeadingYZ,
        document.divisor1 * document.stepLength, static_cast<int16_t>(level), resume);
  };
  if (!inSlices) {
    // This form calls the poll hook itself and reports finished even when a stop cut it short.
    EXPECT_EQ(walk.operator()<false>(false), WalkEnd::finished);
  } else {
    // The first call starts the walk and the later ones resume it. The poll runs here, between two
    // slices, and after a stop the walk is simply not resumed, so the interpreter must already be
    // in its final state when a slice returns.
    for (bool resume = false; walk.operator()<true>(resume) == WalkEnd::atPoll; resume = true) {
      drawing.hooks.pollInterrupt();
      if (drawing.stopRequested) break;
    }
  }
  drawing.hooks.pollInterrupt = nullptr;
  // Called by hand to add the state after the walk as one more entry.
  LookAndStopAtPoll();
  WalkSeen seen{recordedSegments, steps, seenAtPolls, seenAtPolls.back()};
  // That last entry is already copied to atEnd; taking it off leaves one entry per real poll,
  // which the comparison with the reference's poll count needs.
  seen.atPolls.pop_back();
  return seen;
}

// The browser build's walk returns at every poll and goes on after it: it
// draws, steps, counts and stops as the whole walk does, and as the
// reference, whichever polls the sink wants.
TEST_F(InterpreterTest, AWalkInSlicesGoesOnAsTheWholeWalk) {
  for (int every : {1, 3}) {
    for (int stopAt : {0, 1, 2, 7}) {
      for (bool stepping : {false, true}) {
        for (const DocumentCase& c : ReferenceCases()) {
          Apply(c);
          document.stepMode = stepping ? 1 : 0;
          drawing.hooks.showStepInfo = RecordStep;
          pollEvery = every;
          const std::string label = std::string(c.label) + ", poll every " + std::to_string(every) +
                                    ", stop at " + std::to_string(stopAt) +
                                    (stepping ? ", stepping" : "");
          // Both walks get the same case and stop, so whatever differs comes from returning at the
          // polls.
          WalkSeen whole = WalkLevelOfDocument(c.level, false, stopAt);
          WalkSeen sliced = WalkLevelOfDocument(c.level, true, stopAt);
          EXPECT_EQ(sliced.segments, whole.segments) << label;
          EXPECT_EQ(sliced.steps, whole.steps) << label;
          EXPECT_TRUE(sliced.atPolls == whole.atPolls) << label;
          EXPECT_TRUE(sliced.atEnd == whole.atEnd) << label;
          // WalkLevelOfDocument sets the counter to 0 first, so it must equal the number of
          // segments recorded, stopped or not.
          EXPECT_EQ(sliced.atEnd.segments, sliced.atEnd.segmentCount) << label;
          // Two empty lists would compare equal and prove nothing.
          EXPECT_FALSE(whole.atPolls.empty()) << label;
          // The reference counts each of its polls. With every third poll wanted, a stop at 2
          // comes at the sixth, so the stopping places would no longer match.
          if (every == 1) {
            ReferenceRun reference =
                RunReference(c.level, [&](int polls) { return polls == stopAt; });
            EXPECT_EQ(sliced.segments, reference.segments) << label;
            if (stepping) {
              EXPECT_EQ(sliced.steps, reference.steps) << label;
            }
            EXPECT_EQ(sliced.atPolls.size(), static_cast<size_t>(reference.polls)) << label;
          }
        }
      }
    }
  }
}

TEST_F(InterpreterTest, DefaultDocumentLevelsDrawTriangleThenKochOutline) {
  // The initial string has three D and each expansion turns one into four: 3, 3 * 4, 3 * 4 * 4.
  const int expectedCounts[] = {3, 12, 48};
  for (int level = 1; level <= 3; ++level) {
    std::vector<Segment> segments = InterpretLevel(level);
    ASSERT_EQ(segments.size(), static_cast<size_t>(expectedCounts[level - 1])) << level;
    // Each further level divides the step by divisor1, 3: 200, then 66.7, then 22.2.
    float length = 200.0f / std::pow(3.0f, level - 1);
    for (size_t i = 0; i < segments.size(); ++i) {
      const Segment& s = segments[i];
      EXPECT_NEAR(std::hypot(s.x2 - s.x1, s.y2 - s.y1), length, 1e-3) << level << " #" << i;
      EXPECT_EQ(s.z1, 0.0f);
      if (i > 0) {
        // Exact, unlike the lengths: a segment starts at the very floats where the turtle ended
        // the one before.
        EXPECT_EQ(s.x1, segments[i - 1].x2) << "connected";
        EXPECT_EQ(s.y1, segments[i - 1].y2) << "connected";
      }
    }
    // The outline closes where it started.
    EXPECT_NEAR(segments.back().x2, -100.0f, 1e-3) << level;
    EXPECT_NEAR(segments.back().y2, -50.0f, 1e-3) << level;
  }
}

TEST_F(InterpreterTest, FirstSegmentsHaveTheirExactFloatValues) {
  // Computed in double from 32-bit headings with 0.017453292 per degree,
  // each coordinate rounded to float.
  std::vector<Segment> segments = InterpretLevel(1);
  ASSERT_EQ(segments.size(), 3u);
  // The end is not at -50 because 90 * 0.017453292 falls short of a right angle by about 4.7e-8.
  // Over 200 units that gives about 9.4e-6, which rounds to two float steps at this size.
  EXPECT_EQ(segments[0], (Segment{-100.0f, -50.0f, 0.0f, 100.0f, -49.9999924f, 0.0f}));
  EXPECT_EQ(segments[1].x2, -2.97187489e-05f);
  EXPECT_EQ(segments[1].y2, 123.20507f);
  EXPECT_EQ(segments[2].x2, -100.000008f);
  EXPECT_EQ(segments[2].y2, -50.0000229f);
}

TEST_F(InterpreterTest, BracketsRestorePositionAndHeadingsButNotTheStep) {
  // { divides the step of 200 by divisor2, and the closing bracket brings back the turtle but not
  // the step.
  SetRuleText(kSlotInitial, "[{D]D");
  document.divisor2 = 4.0f;
  std::vector<Segment> segments = InterpretLevel(1);
  ASSERT_EQ(segments.size(), 2u);
  // Both start at the start point; the second keeps the divided step of 50.
  EXPECT_EQ(segments[1].x1, -100.0f);
  EXPECT_EQ(segments[1].y1, -50.0f);
  EXPECT_NEAR(segments[0].x2 - segments[0].x1, 50.0f, 1e-4);
  EXPECT_NEAR(segments[1].x2 - segments[1].x1, 50.0f, 1e-4);

  // The new walk starts with the full step again: the second D runs from -100 to 100, although the
  // walk before ended with a step of 50.
  SetRuleText(kSlotInitial, "[+D]D");
  segments = InterpretLevel(1);
  ASSERT_EQ(segments.size(), 2u);
  EXPECT_EQ(segments[1].x1, -100.0f);
  // The heading came back too: the second step runs along +x again.
  EXPECT_NEAR(segments[1].y2, -50.0f, 1e-4);
  EXPECT_NEAR(segments[1].x2, 100.0f, 1e-4);
}

TEST_F(InterpreterTest, BracketStackStaysWithinItsEntries) {
  // 40 saves and 40 restores: the 8 surplus pairs are ignored, and the rest
  // pair up as written, so the last step starts back at the start point.
  SetRuleText(kSlotInitial, (std::string(40, '[') + "D" + std::string(40, ']') + "D").c_str());
  std::vector<Segment> segments = InterpretLevel(1);
  ASSERT_EQ(segments.size(), 2u);
  EXPECT_EQ(segments[1].x1, -100.0f);
  EXPECT_EQ(segments[1].y1, -50.0f);
  EXPECT_EQ(interpreter.stackDepth, 0);
  // The innermost restores belong to the 8 saves that found no room, so they use up ignoredPushes
  // first; the other 32 then empty the stack.
  EXPECT_EQ(interpreter.ignoredPushes, 0);

  // A restore with nothing saved leaves the turtle where it is.
  SetRuleText(kSlotInitial, "D]D");
  segments = InterpretLevel(1);
  ASSERT_EQ(segments.size(), 2u);
  EXPECT_EQ(segments[1].x1, segments[0].x2);
}

TEST_F(InterpreterTest, ZeroDivisorsLeaveDivisionsAloneAndMultiplyToZero) {
  SetRuleText(kSlotInitial, "{D}D<D>D");
  // divisor2 and divisor3 are 0 by default.
  std::vector<Segment> segments = InterpretLevel(1);
  // { and < keep the step; } and > make it 0, a segment of no length, which
  // is output (and counted) but draws nothing.
  ASSERT_EQ(segments.size(), 4u);
  EXPECT_NEAR(segments[0].x2 - segments[0].x1, 200.0f, 1e-3);
  EXPECT_EQ(segments[1].x1, segments[1].x2);
  EXPECT_EQ(segments[1].y1, segments[1].y2);
  // The } before it made the step 0, and dividing or multiplying 0 cannot bring it back, so the
  // last two segments have no length.
  EXPECT_NEAR(segments[2].x2 - segments[2].x1, 0.0f, 1e-6);
  EXPECT_EQ(segments[3].x1, segments[3].x2);
}

TEST_F(InterpreterTest, LowerDMovesWithoutDrawingAtTheDeepestLevel) {
  // At level 1 the d moves 200 from x = -100 without drawing, so the one segment starts at 100. At
  // level 2 both symbols expand to a D and two segments come out.
  SetRuleText(kSlotInitial, "dD");
  SetRuleText(kSlotLowerD, "D");
  SetRuleText(kSlotUpperD, "D");
  std::vector<Segment> segments = InterpretLevel(1);
  ASSERT_EQ(segments.size(), 1u);
  EXPECT_NEAR(segments[0].x1, 100.0f, 1e-3) << "d moved the turtle first";

  // One level up, d expands its own generator.
  segments = InterpretLevel(2);
  ASSERT_EQ(segments.size(), 2u);

  // An empty generator expands to nothing and discards the advance.
  SetRuleText(kSlotLowerD, "");
  segments = InterpretLevel(2);
  ASSERT_EQ(segments.size(), 1u);
  EXPECT_EQ(segments[0].x1, -100.0f);
}

TEST_F(InterpreterTest, HDrawsOneStepAtEveryDepth) {
  // H is not expanded and takes the step of the string it stands in, here the initial one. A D
  // replaced by single D's would be down to 200 / 27, about 7.4, at level 4.
  SetRuleText(kSlotInitial, "H");
  for (int level = 1; level <= 4; ++level) {
    std::vector<Segment> segments = InterpretLevel(level);
    ASSERT_EQ(segments.size(), 1u) << level;
    EXPECT_NEAR(segments[0].x2 - segments[0].x1, 200.0f, 1e-3) << level;
  }
}

TEST_F(InterpreterTest, LevelsBelowOneDoNothing) {
  // -32768 is the lowest value the walk's 16-bit level can hold; one less would wrap round to a
  // large positive level.
  for (int level : {0, -1, -32768}) {
    EXPECT_TRUE(InterpretLevel(level).empty()) << level;
    EXPECT_EQ(interpreter.segmentCount, 0u);
  }
}

TEST_F(InterpreterTest, TenThousandLevelsDeepFinish) {
  // A rule that replaces D by one D adds depth without adding segments, so this tries the nesting
  // of expansions alone.
  SetRuleText(kSlotInitial, "D");
  SetRuleText(kSlotUpperD, "D");
  std::vector<Segment> segments = InterpretLevel(kMaxLevel);
  ASSERT_EQ(segments.size(), 1u);
  // The power of 3 is far beyond the range of a double at this depth and becomes infinity, so the
  // expected length is 0.
  EXPECT_NEAR(segments[0].x2 - segments[0].x1, 200.0f / std::pow(3.0f, kMaxLevel - 1), 1e-30);
}

TEST_F(InterpreterTest, TurnsFoldOnceEachWayAndKeep360) {
  struct Case {
    float start;
    float angle;
    float expected;
  };
  // A sum above 360 loses 360 and one below 0 gains it: 350 + 20 gives 10, and 10 - 20 gives 350.
  // Exactly 360 is not above the limit, so 340 + 20 stays 360.
  const Case cases[] = {
      {350, 20, 10}, {10, -20, 350}, {340, 20, 360},  {0, -360, 0},
      {360, 0, 360}, {0, 0, 0},      {180, 180, 360}, {90, 0.5f, 90.5f},
  };
  for (int axis : {kAxisXZ, kAxisXY, kAxisYZ}) {
    for (const Case& c : cases) {
      interpreter.turtle = TurtleState{};
      float* heading = axis == kAxisXZ   ? &interpreter.turtle.headingXZ
                       : axis == kAxisXY ? &interpreter.turtle.headingXY
                                         : &interpreter.turtle.headingYZ;
      *heading = c.start;
      TurnTurtle(axis, c.angle);
      EXPECT_EQ(*heading, c.expected) << "axis " << axis << ": " << c.start << " + " << c.angle;
    }
  }
  // Six different values, so that a turn applied to the wrong field would show. Axis 3 is none of
  // the three axes and must leave the headings as they are.
  interpreter.turtle = TurtleState{1, 2, 3, 4, 5, 6};
  TurnTurtle(3, 90);
  EXPECT_EQ(interpreter.turtle.headingXZ, 4);
  EXPECT_EQ(interpreter.turtle.headingXY, 6);
  EXPECT_EQ(interpreter.turtle.headingYZ, 5);
}

TEST_F(InterpreterTest, MovesInThePlaneItsHeadingsChoose) {
  struct Case {
    const char* label;
    float headingXZ, headingYZ, headingXY;
    float dx, dy, dz;
  };
  // A heading of 0 or 360 is flat, and the one that isn't chooses the plane. In x-y, x moves by
  // the sine and y by the cosine: 270 gives -10 along x. With two or more off flat the turtle
  // stays put. The test for flat is exact, so 1e-5 beside a 90 already makes two.
  const Case cases[] = {
      {"all flat: along +y", 0, 0, 0, 0, 10, 0},
      {"x-y plane", 0, 0, 90, 10, 0, 0},
      {"x-y plane, 360 is flat", 360, 360, 270, -10, 0, 0},
      {"y-z plane", 0, 90, 0, 0, 0, 10},
      {"y-z plane backwards", 360, 180, 360, 0, -10, 0},
      {"x-z plane", 90, 0, 0, 0, 0, 10},
      {"x-z plane backwards", 180, 0, 360, -10, 0, 0},
      {"two headings off", 30, 30, 0, 0, 0, 0},
      {"three headings off", 30, 30, 30, 0, 0, 0},
      {"near but not 0", 1e-5f, 0, 90, 0, 0, 0},
  };
  for (const Case& c : cases) {
    // Starts away from the origin, so a move that set the coordinates instead of adding to them
    // would fail.
    interpreter.turtle = TurtleState{1, 2, 3, c.headingXZ, c.headingYZ, c.headingXY};
    MoveTurtle(interpreter.turtle, 10.0f);
    EXPECT_NEAR(interpreter.turtle.x - 1, c.dx, 1e-4) << c.label;
    EXPECT_NEAR(interpreter.turtle.y - 2, c.dy, 1e-4) << c.label;
    EXPECT_NEAR(interpreter.turtle.z - 3, c.dz, 1e-4) << c.label;
  }
}

}  // namespace
