// The forecast of a whole drawing against what the interpreter outputs.
#include "engine/segment_forecast.h"

#include "engine/rules.h"
#include "tests/support/engine_fixture.h"

namespace {

class SegmentForecastTest : public EngineTest {};

TEST_F(SegmentForecastTest, TotalsEveryLevelTheInterpreterDraws) {
  SetRuleText(kSlotInitial, "T-bH");
  SetRuleText(kSlotT, "T[+B]t-dX");
  SetRuleText(kSlotX, "XH");
  // Ends as the count of level 6, because each pass of the loop overwrites it.
  uint64_t total = 0, deepest = 0;
  for (int level = 1; level <= 6; ++level) {
    // The count is set to zero before each level, so that it holds that level alone and can be
    // added to the total.
    interpreter.segmentCount = 0;
    InterpretLevel(level);
    deepest = interpreter.segmentCount;
    total += deepest;
  }
  PrepareRules();
  DrawingForecast forecast = ForecastDrawing(6);
  EXPECT_EQ(forecast.deepest.value, deepest);
  EXPECT_EQ(forecast.total.value, total);
  EXPECT_FALSE(forecast.total.more);
  EXPECT_EQ(ForecastDrawing(0).total.value, 0u);
}

TEST_F(SegmentForecastTest, TheTotalIsMarkedOncePast64Bits) {
  // X doubles with each level: level 1 has 1 segment, level 2 has 2 and level 64 has 2^63, the
  // highest bit of the value.
  SetRuleText(kSlotInitial, "X");
  SetRuleText(kSlotX, "XX");
  PrepareRules();
  // 2^0 + ... + 2^63 = 2^64 - 1 still fits; one level more does not.
  DrawingForecast at64 = ForecastDrawing(64);
  EXPECT_EQ(at64.total.value, UINT64_MAX);
  EXPECT_FALSE(at64.total.more);
  DrawingForecast at65 = ForecastDrawing(65);
  EXPECT_TRUE(at65.total.more);
  EXPECT_EQ(at64.deepest.value, uint64_t{1} << 63);
  EXPECT_TRUE(ForecastDrawing(10000).deepest.more);
}

TEST_F(SegmentForecastTest, EachLevelStopsWhenAsked) {
  PrepareRules();
  int calls = 0;
  // The callback captures nothing and gets its counter through the context pointer. It returns
  // false at level 3, so of the 50 levels asked for it hears three.
  ForecastLevels(
      50,
      [](int level, LevelForecast, void* context) {
        ++*static_cast<int*>(context);
        return level < 3;
      },
      &calls);
  EXPECT_EQ(calls, 3);
}

}  // namespace

namespace {

// The steps forecast are the symbols the interpreter walks, level by level,
// even where they draw nothing.
TEST_F(SegmentForecastTest, StepsAreTheSymbolsTheInterpreterWalks) {
  struct Case {
    const char* label;
    const char* initial;
    int slot;
    const char* rule;
  };
  const Case cases[] = {
      {"d draws nothing and grows tenfold", "Dd", kSlotLowerD, "dddddddddd"},
      {"turns and brackets walked too", "X", kSlotX, "+[X-X]H|X"},
      {"H is one step at every depth", "HDH", kSlotUpperD, "D+H"},
      {"an empty rule", "LLD", kSlotL, ""},
  };
  // Rules set by earlier cases stay in the document, so the D of the last case still grows by D+H.
  // Both sides read the same rules, so the comparison holds.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    SetRuleText(kSlotInitial, c.initial);
    SetRuleText(c.slot, c.rule);
    PrepareRules();
    std::vector<uint64_t> forecast;
    ForecastLevels(
        6,
        [](int, LevelForecast count, void* context) {
          static_cast<std::vector<uint64_t>*>(context)->push_back(count.steps.value);
          return true;
        },
        &forecast);
    // Must stop the test on failure, because the loop below reads forecast[level - 1], with level
    // 1 at index 0.
    ASSERT_EQ(forecast.size(), 6u);
    uint64_t total = 0;
    for (int level = 1; level <= 6; ++level) {
      interpreter.stepCount = 0;
      InterpretLevel(level);
      EXPECT_EQ(interpreter.stepCount, forecast[level - 1]) << "level " << level;
      total += interpreter.stepCount;
    }
    PrepareRules();
    EXPECT_EQ(ForecastDrawing(6).steps.value, total);
  }
}

}  // namespace
