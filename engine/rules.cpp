/*
 * Derives rule slots of document.ruleTable in place from the slot of T, then measures every slot.
 * The steps build on each other: terminators are set first because later scans stop at them, the
 * mirror is filled before its reversed copy is taken, and the lengths come last.
 */
#include "engine/rules.h"

#include <cstring>
#include <utility>

#include "engine/alphabet.h"
#include "engine/document.h"
#include "platform/bounded_text.h"

namespace {

size_t BoundedLength(const char* text) {
  return strnlen(text, kMaxRuleLength);
}

}  // namespace

void ReverseRuleText(char* text) {
  size_t length = BoundedLength(text);
  // Stops at the middle: with length 5, i takes 0 and 1, and the third character stays.
  for (size_t i = 0; i < length / 2; ++i)
    std::swap(text[i], text[length - 1 - i]);
}

void PrepareRules() {
  char(&rules)[kRuleSlotCount][kRuleSlotSize] = document.ruleTable;
  // Every slot keeps its terminator, whatever was written into it.
  for (auto& slot : rules)
    slot[kMaxRuleLength] = '\0';

  size_t length = BoundedLength(rules[kSlotT]);
  for (size_t i = 0; i < length; ++i)
    rules[kSlotMirrorT][i] = SymbolRowOf(rules[kSlotT][i]).mirror;
  // Cuts off what a longer earlier rule left in the slot.
  rules[kSlotMirrorT][length] = '\0';

  CopyText(rules[kSlotReversedT], rules[kSlotT]);
  ReverseRuleText(rules[kSlotReversedT]);
  CopyText(rules[kSlotReversedMirrorT], rules[kSlotMirrorT]);
  ReverseRuleText(rules[kSlotReversedMirrorT]);
  for (size_t i = 0; rules[kSlotReversedT][i] != '\0'; ++i) {
    rules[kSlotReversedT][i] = SymbolRowOf(rules[kSlotReversedT][i]).reversed;
    rules[kSlotReversedMirrorT][i] = SymbolRowOf(rules[kSlotReversedMirrorT][i]).reversed;
  }

  for (int slot = 0; slot < kRuleSlotCount; ++slot) {
    document.ruleLengths[slot] = static_cast<int16_t>(BoundedLength(rules[slot]));
  }
}
