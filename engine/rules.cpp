#include "engine/rules.h"

#include <cstring>
#include <utility>

#include "engine/document.h"
#include "platform/bounded_text.h"

namespace {

// Each turn pair turns one heading both ways; B/T and b/t call each other's mirror.
char MirrorSymbol(char symbol) {
  switch (symbol) {
    case '+':
      return '-';
    case '-':
      return '+';
    case '&':
      return '^';
    case '^':
      return '&';
    case '(':
      return ')';
    case ')':
      return '(';
    case 'B':
      return 'T';
    case 'T':
      return 'B';
    case 'b':
      return 't';
    case 't':
      return 'b';
    default:
      return symbol;
  }
}

// A reversed walk divides where the forward walk multiplied, and back.
char SwapScaleSymbol(char symbol) {
  switch (symbol) {
    case '<':
      return '>';
    case '>':
      return '<';
    case '{':
      return '}';
    case '}':
      return '{';
    default:
      return symbol;
  }
}

size_t BoundedLength(const char* text) {
  return strnlen(text, kMaxRuleLength);
}

}  // namespace

void ReverseRuleText(char* text) {
  size_t length = BoundedLength(text);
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
    rules[kSlotMirrorT][i] = MirrorSymbol(rules[kSlotT][i]);
  rules[kSlotMirrorT][length] = '\0';

  CopyText(rules[kSlotReversedT], rules[kSlotT]);
  ReverseRuleText(rules[kSlotReversedT]);
  CopyText(rules[kSlotReversedMirrorT], rules[kSlotMirrorT]);
  ReverseRuleText(rules[kSlotReversedMirrorT]);
  for (size_t i = 0; rules[kSlotReversedT][i] != '\0'; ++i) {
    rules[kSlotReversedT][i] = SwapScaleSymbol(rules[kSlotReversedT][i]);
    rules[kSlotReversedMirrorT][i] = SwapScaleSymbol(rules[kSlotReversedMirrorT][i]);
  }

  for (int slot = 0; slot < kRuleSlotCount; ++slot) {
    document.ruleLengths[slot] = static_cast<int16_t>(BoundedLength(rules[slot]));
  }
}
