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
  uint64_t total = 0, deepest = 0;
  for (int level = 1; level <= 6; ++level) {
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
  ForecastLevels(
      50,
      [](int level, SegmentCount, void* context) {
        ++*static_cast<int*>(context);
        return level < 3;
      },
      &calls);
  EXPECT_EQ(calls, 3);
}

}  // namespace
