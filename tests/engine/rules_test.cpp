/*
 * Checks how PrepareRules turns the text in the kSlotT slot into its three derived slots and
 * measures the rule lengths. The tests put texts in with SetRuleText, call PrepareRules and then
 * read ruleTable and ruleLengths in the shared document, so the call must come after the last
 * change to a rule. Full-length texts, an unterminated slot and stale lengths are covered too, and
 * the last test runs ReverseRuleText alone on a local buffer.
 */
#include "engine/rules.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/document.h"
#include "tests/support/engine_fixture.h"

namespace {

class RulesTest : public EngineTest {};

TEST_F(RulesTest, DerivesMirrorAndReversalsOfT) {
  struct Case {
    const char* ruleT;
    const char* mirror;
    const char* reversed;
    const char* reversedMirror;
  };
  // Mirroring swaps + with -, & with ^, ( with ), and T and t with B and b. Reversal also
  // exchanges { with } and < with >, so {D<} gives {>D} and not }<D{, while square and round
  // brackets are only moved.
  const Case cases[] = {
      {"", "", "", ""},
      {"F+G&(x", "F-G^)x", "x(&G+F", "x)^G-F"},
      {"{D<}", "{D<}", "{>D}", "{>D}"},
      {"D[+D]", "D[-D]", "]D+[D", "]D-[D"},
      {"TBtb", "BTbt", "btBT", "tbTB"},
      {"+-&^()", "-+^&)(", ")(^&-+", "()&^+-"},
      {"|[]{}<>dDLRXYH", "|[]{}<>dDLRXYH", "HYXRLDd<>{}][|", "HYXRLDd<>{}][|"},
  };
  for (const Case& c : cases) {
    SetRuleText(kSlotT, c.ruleT);
    PrepareRules();
    EXPECT_STREQ(document.ruleTable[kSlotMirrorT], c.mirror) << c.ruleT;
    EXPECT_STREQ(document.ruleTable[kSlotReversedT], c.reversed) << c.ruleT;
    EXPECT_STREQ(document.ruleTable[kSlotReversedMirrorT], c.reversedMirror) << c.ruleT;
    for (int slot = kSlotT; slot <= kSlotReversedMirrorT; ++slot) {
      EXPECT_EQ(document.ruleLengths[slot], static_cast<int16_t>(std::strlen(c.ruleT))) << slot;
    }
  }
}

TEST_F(RulesTest, FullLengthRulesStayInTheirSlots) {
  std::string longest(kMaxRuleLength, '+');
  longest[0] = 'T';
  SetRuleText(kSlotT, longest.c_str());
  SetRuleText(kSlotInitial, (longest + "overflow").c_str());
  PrepareRules();
  for (int slot : {kSlotInitial, kSlotT, kSlotMirrorT, kSlotReversedT, kSlotReversedMirrorT}) {
    EXPECT_EQ(document.ruleLengths[slot], kMaxRuleLength) << slot;
    EXPECT_EQ(document.ruleTable[slot][kMaxRuleLength], '\0') << slot;
  }
  EXPECT_EQ(document.ruleTable[kSlotMirrorT][0], 'B');
  // Mirroring keeps positions, so its changed T is at index 0, while reversal carries the T to the
  // last index.
  EXPECT_EQ(document.ruleTable[kSlotReversedT][kMaxRuleLength - 1], 'T');

  // A slot filled to the last byte without a terminator is cut, not overrun.
  std::memset(document.ruleTable[kSlotT], 'D', kRuleSlotSize);
  PrepareRules();
  EXPECT_EQ(document.ruleLengths[kSlotT], kMaxRuleLength);
  EXPECT_EQ(std::strlen(document.ruleTable[kSlotReversedMirrorT]), size_t{kMaxRuleLength});
}

TEST_F(RulesTest, LeavesTheDocumentsOwnSlotsAndMeasuresThemAfresh) {
  const char* texts[] = {"D--D--D", "d", "D+D--D+D", "", "RR", "X[X]", "Y", "T"};
  for (int slot = 0; slot <= kSlotT; ++slot)
    SetRuleText(slot, texts[slot]);
  // A stale 99 that survives PrepareRules fails the length check below, even for the empty text.
  for (int16_t& length : document.ruleLengths)
    length = 99;
  PrepareRules();
  for (int slot = 0; slot <= kSlotT; ++slot) {
    EXPECT_STREQ(document.ruleTable[slot], texts[slot]) << slot;
    EXPECT_EQ(document.ruleLengths[slot], static_cast<int16_t>(std::strlen(texts[slot]))) << slot;
  }
}

TEST_F(RulesTest, ReverseRuleText) {
  struct Case {
    const char* text;
    const char* reversed;
  };
  const Case cases[] = {{"", ""}, {"a", "a"}, {"ab", "ba"}, {"abc", "cba"}, {"D[+D]", "]D+[D"}};
  for (const Case& c : cases) {
    char buffer[kRuleSlotSize];
    std::strcpy(buffer, c.text);
    ReverseRuleText(buffer);
    EXPECT_STREQ(buffer, c.reversed) << c.text;
  }
}

}  // namespace
