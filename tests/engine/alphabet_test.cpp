// The rule alphabet: every character, in the table or not, is decoded,
// counted and prepared as its row says, and the counts worked out from the
// rules agree with what the interpreter and the recursive reference draw.
#include "engine/alphabet.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/interpreter.h"
#include "engine/rules.h"
#include "engine/segment_forecast.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/reference_interpreter.h"

namespace {

class AlphabetTest : public EngineTest {};

std::string Label(char symbol) {
  char text[16];
  std::snprintf(text, sizeof text, "'%c' (%d)", symbol, static_cast<unsigned char>(symbol));
  return text;
}

TEST_F(AlphabetTest, RowsPairUpAsMirrorsAndReversals) {
  for (const SymbolRow& row : kAlphabet) {
    const SymbolRow& mirror = SymbolRowOf(row.mirror);
    const SymbolRow& reversed = SymbolRowOf(row.reversed);
    int rows = 0;
    for (const SymbolRow& other : kAlphabet)
      rows += other.symbol == row.symbol ? 1 : 0;
    EXPECT_EQ(rows, 1) << Label(row.symbol);
    EXPECT_NE(row.kind, kIgnore) << Label(row.symbol);
    EXPECT_EQ(mirror.mirror, row.symbol) << Label(row.symbol);
    EXPECT_EQ(reversed.reversed, row.symbol) << Label(row.symbol);
    // A mirror turns the same heading the other way and expands a rule all the same.
    EXPECT_EQ(mirror.kind, row.kind) << Label(row.symbol);
    if (row.kind == kTurn) {
      EXPECT_EQ(mirror.target, row.target) << Label(row.symbol);
      EXPECT_EQ(mirror.turn, row.turn == kTurnHalf ? kTurnHalf : -row.turn) << Label(row.symbol);
    }
    if (row.kind == kRule) {
      EXPECT_LE(row.target, kSlotH) << Label(row.symbol);
    }
  }
}

TEST_F(AlphabetTest, DecodingCountingAndPreparationFollowEachRow) {
  const float turnAngle = 30.0f;
  for (int byte = 1; byte < 256; ++byte) {
    const char symbol = static_cast<char>(byte);
    const SymbolRow& row = SymbolRowOf(symbol);
    const std::string label = Label(symbol);

    RuleOperation operation = DecodeSymbol(symbol, turnAngle);
    EXPECT_EQ(operation.kind, row.kind) << label;
    EXPECT_EQ(operation.symbol, symbol) << label;
    if (row.kind == kRule || row.kind == kTurn) {
      EXPECT_EQ(operation.target, row.target) << label;
    }
    const float angles[] = {-turnAngle, 0.0f, turnAngle, 180.0f};
    if (row.kind == kTurn) {
      EXPECT_EQ(operation.angle, angles[row.turn + 1]) << label;
    }
    EXPECT_EQ(RuleSymbolSlot(symbol), row.kind == kRule ? row.target : -1) << label;

    SetRuleText(kSlotT, (std::string("D") + symbol).c_str());
    PrepareRules();
    EXPECT_EQ(document.ruleTable[kSlotMirrorT], std::string("D") + row.mirror) << label;
    EXPECT_EQ(document.ruleTable[kSlotReversedT], std::string(1, row.reversed) + "D") << label;
    EXPECT_EQ(document.ruleTable[kSlotReversedMirrorT],
              std::string(1, SymbolRowOf(row.mirror).reversed) + "D")
        << label;
  }
}

// Every generator holds the symbol: whatever it expands or changes, the
// counts from the rules must be what the interpreter walks and draws, and
// the interpreter must draw what the reference does.
TEST_F(AlphabetTest, CountsAgreeWithTheDrawingForEverySymbol) {
  for (int byte = 1; byte < 256; ++byte) {
    const char symbol = static_cast<char>(byte);
    const std::string label = Label(symbol);
    const std::string with(1, symbol);
    SetDefaultDocument();
    document.divisor2 = 2.0f;
    document.divisor3 = 1.5f;
    document.turnAngle = 45.0f;
    SetRuleText(kSlotInitial, ("D" + with + "TB" + with + "tb").c_str());
    for (int slot = kSlotLowerD; slot <= kSlotT; ++slot) {
      SetRuleText(slot, ("D" + with + "d" + with + "H").c_str());
    }
    PrepareRules();
    const int levels = 4;
    LevelForecast forecast[levels];
    ForecastLevels(
        levels,
        [](int level, LevelForecast count, void* context) {
          static_cast<LevelForecast*>(context)[level - 1] = count;
          return true;
        },
        forecast);
    for (int level = 1; level <= levels; ++level) {
      interpreter.segmentCount = 0;
      interpreter.stepCount = 0;
      std::vector<Segment> segments = InterpretLevel(level);
      EXPECT_EQ(segments.size(), forecast[level - 1].segments.value) << label << " level " << level;
      EXPECT_EQ(interpreter.stepCount, forecast[level - 1].steps.value)
          << label << " level " << level;
      EXPECT_EQ(segments, RunReference(level).segments) << label << " level " << level;
    }
  }
}

}  // namespace
