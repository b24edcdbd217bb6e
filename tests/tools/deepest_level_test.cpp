// Drawing the deepest level alone: where the brackets allow it, the same
// picture, lines, counts and bracket stack as drawing every level.
#include "tools/deepest_level.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/document.h"
#include "engine/drawing_driver.h"
#include "engine/drawing_plan.h"
#include "engine/interpreter.h"
#include "platform/screen.h"
#include "tests/support/engine_fixture.h"
#include "tools/figure_window.h"

namespace {

// What a drawing leaves behind that an output or a later level could see.
struct Drawn {
  std::vector<uint8_t> pixels;
  std::vector<double> lines;  // every projected line of the last level drawn, four ends each
  uint64_t segments;
  uint64_t steps;
  int stackDepth;
  int ignoredPushes;
  int lastLevel;
};

std::vector<double> projectedLines;
int linesLevel;
void RecordProjectedLine(double h1, double v1, double h2, double v2) {
  if (drawing.currentLevel != linesLevel) projectedLines.clear();
  linesLevel = drawing.currentLevel;
  projectedLines.insert(projectedLines.end(), {h1, v1, h2, v2});
}

struct Case {
  const char* label;
  const char* axiom;
  const char* ruleD;  // the rule of D
  const char* ruleT;  // the rule of T; B, t and b are derived from it
  int level;
  bool balanced;
};

class DeepestLevelTest : public EngineTest {
 protected:
  // The fixture's fresh start, then the drawing window and the case's rules.
  void Load(const Case& c) {
    EngineTest::SetUp();
    OpenFigureWindow(2);
    SetDrawColor(0);
    SetRuleText(kSlotInitial, c.axiom);
    SetRuleText(kSlotUpperD, c.ruleD);
    SetRuleText(kSlotT, c.ruleT);
    document.level = static_cast<int16_t>(c.level);
    // As tarvo-render plans the drawing before it asks to skip.
    PlanDrawing();
  }

  // Draws the case with every level, or from where SkipToDeepestLevel says;
  // through the fast segment path, or with the projected lines listened to.
  Drawn Draw(const Case& c, bool skip, bool listen) {
    Load(c);
    if (skip) SkipToDeepestLevel();
    projectedLines.clear();
    linesLevel = -1;
    if (listen) drawing.hooks.projectedLine = RecordProjectedLine;
    DrawDocumentLevels();
    Drawn drawn{};
    const uint8_t* first = &screen.pixels[0][0];
    drawn.pixels.assign(first, first + sizeof screen.pixels);
    drawn.lines = projectedLines;
    drawn.segments = interpreter.segmentCount;
    drawn.steps = interpreter.stepCount;
    drawn.stackDepth = interpreter.stackDepth;
    drawn.ignoredPushes = interpreter.ignoredPushes;
    drawn.lastLevel = drawing.currentLevel;
    return drawn;
  }
};

const Case kCases[] = {
    {"no brackets (the Koch snowflake)", "D++D++D", "D-D++D-D", "", 5, true},
    {"a bush of nested brackets", "D", "DD[+D][-D[&D]]", "", 5, true},
    {"nesting past the stack's 32 entries", "D", "[+D[-D]]", "", 7, true},
    {"brackets in T and so in B", "T", "D", "D[+T]B", 5, true},
    {"an axiom that leaves a push", "[D", "D-D++D-D", "", 4, false},
    {"a rule that closes first", "D", "D]+D[", "", 4, false},
    {"a rule that pushes more than it pops", "D", "D[+D[-D]", "", 5, false},
    {"the reversed rule of T, its brackets turned round", "t", "D", "D[+D]", 4, false},
};

TEST_F(DeepestLevelTest, OnlyBalancedBracketsSkipAndSkippingChangesNothing) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    Load(c);
    EXPECT_EQ(SkipToDeepestLevel(), c.balanced ? c.level : 1);
    for (bool listen : {false, true}) {
      SCOPED_TRACE(listen ? "projected lines listened to" : "the fast segment path");
      const Drawn every = Draw(c, false, listen);
      const Drawn skipped = Draw(c, true, listen);
      EXPECT_GT(every.segments, 0u);
      EXPECT_TRUE(every.pixels == skipped.pixels) << "the picture";
      EXPECT_EQ(every.lines, skipped.lines);
      EXPECT_EQ(every.segments, skipped.segments);
      EXPECT_EQ(every.steps, skipped.steps);
      EXPECT_EQ(every.stackDepth, skipped.stackDepth);
      EXPECT_EQ(every.ignoredPushes, skipped.ignoredPushes);
      EXPECT_EQ(every.lastLevel, skipped.lastLevel);
      if (listen) {
        EXPECT_FALSE(skipped.lines.empty());
      }
    }
  }
}

// What skipping would get wrong: a drawing that skips whatever its brackets
// do differs from the full one for every unbalanced case above.
TEST_F(DeepestLevelTest, StartingAtTheDeepestLevelDiffersWhereBracketsDoNotBalance) {
  for (const Case& c : kCases) {
    if (c.balanced) continue;
    SCOPED_TRACE(c.label);
    const Drawn every = Draw(c, false, false);
    Load(c);
    drawing.firstLevel = static_cast<int16_t>(c.level);
    DrawDocumentLevels();
    const uint8_t* first = &screen.pixels[0][0];
    const bool samePicture = std::memcmp(first, every.pixels.data(), every.pixels.size()) == 0;
    EXPECT_FALSE(samePicture && interpreter.stackDepth == every.stackDepth &&
                 interpreter.ignoredPushes == every.ignoredPushes);
  }
}

TEST_F(DeepestLevelTest, LevelsBelowTwoDrawAsAlways) {
  for (int level : {0, 1}) {
    Load(Case{"", "D++D++D", "D-D++D-D", "", level, true});
    EXPECT_EQ(SkipToDeepestLevel(), 1);
    EXPECT_EQ(drawing.firstLevel, 0);
    EXPECT_EQ(interpreter.segmentCount, 0u);
  }
}

}  // namespace
