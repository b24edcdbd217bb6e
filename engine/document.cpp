/*
 * Holds the working document and the copy last taken as saved, with the defaults, limits and
 * comparison that apply to them. ResetDocument clears the document, sets the view, fills in the
 * default figure and only then takes the snapshot, so a fresh document compares equal to the saved
 * one.
 */
#include "engine/document.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/bounded_text.h"
#include "platform/check.h"

LSystemDocument document;
LSystemDocument savedDocument;

void TakeDocumentAsSaved() {
  savedDocument = document;
}

namespace {

constexpr WindowSize kDrawingWindowSizes[4] = {
    {320, 200},
    {320, 320},
    {400, 400},
    {640, 400},
};

}  // namespace

void ResetDocument() {
  // Zeroes the flags and preference bytes too, which SetDefaultDocument does not touch.
  document = LSystemDocument{};
  document.viewAngleY = 0.0;
  document.viewAngleX = 0.0;
  document.viewAngleZ = 0.0;
  document.viewAngleStep = 0.2617992;
  document.zoom = 300.0f;
  document.zoomStep = 50.0f;
  SetDefaultDocument();
  TakeDocumentAsSaved();
}

void SetStartPreferences() {
  CopyText(document.preferenceText, "11:00pm");
}

int16_t HeldLevel(int level) {
  if (level < 0) return 0;
  // Clamped as an int before narrowing: 70000 gives 10000, where a bare cast to 16 bits would wrap
  // to 4464.
  return static_cast<int16_t>(level > kMaxLevel ? kMaxLevel : level);
}

float HeldTurnAngle(float degrees) {
  // The negated test also catches NaN, for which every ordered comparison is false.
  if (!(degrees >= 0.0f)) return 0.0f;
  return degrees > 360.0f ? 360.0f : degrees;
}

void HoldControlValues() {
  document.level = HeldLevel(document.level);
  document.turnAngle = HeldTurnAngle(document.turnAngle);
}

void FormatTurnAngleText(float angle, char* text, size_t size) {
  TARVO_CHECK(text != nullptr && size > 0, "no room for the turn angle's text");
  // The range test keeps the int conversion defined and turns away infinity, which equals its own
  // truncation.
  if (angle == std::trunc(angle) && std::fabs(angle) < 32768.0f) {
    std::snprintf(text, size, "%3d", static_cast<int>(angle));
    return;
  }
  // Tries one decimal first: 22.5 reads back exactly and stops there. If no text reads back the
  // same, the one with six decimals stays.
  for (int decimals = 1; decimals <= 6; ++decimals) {
    std::snprintf(text, size, "%.*f", decimals, static_cast<double>(angle));
    if (std::strtof(text, nullptr) == angle) return;
  }
}

void SetDefaultDocument() {
  // The drawing window's title follows the name; the shell shows it.
  CopyText(document.documentFileName, "default.ls");
  CopyText(document.objectFileName, "default.qx");
  document.level = 3;
  SetRuleText(kSlotInitial, "D--D--D");
  SetRuleText(kSlotLowerD, "");
  SetRuleText(kSlotUpperD, "D+D--D+D");
  for (int slot = kSlotL; slot <= kSlotT; ++slot)
    SetRuleText(slot, "");
  document.startX = -100;
  document.startY = -50;
  document.startZ = 0;
  document.startHeadingXZ = 0;
  document.startHeadingYZ = 0;
  document.startHeadingXY = 90;
  // Fits the rule D+D--D+D at 60 degrees: its four steps advance 1 + 0.5 + 0.5 + 1 = 3 step
  // lengths, so an expanded D spans the same distance as the D it replaces.
  document.divisor1 = 3.0f;
  document.divisor2 = 0.0f;
  document.divisor3 = 0.0f;
  document.turnAngle = 60.0f;
  document.stepLength = 200.0f;
}

WindowSize DrawingWindowSize(int windowSizeIndex) {
  if (windowSizeIndex < 0 || windowSizeIndex > 3) windowSizeIndex = 2;
  return kDrawingWindowSizes[windowSizeIndex];
}

void SetRuleText(int slot, const char* text) {
  TARVO_CHECK(slot >= 0 && slot < kRuleSlotCount, "no such rule slot");
  CopyText(document.ruleTable[slot], text);
}

namespace {

template <typename Value>
bool SameBits(const Value& a, const Value& b) {
  // Stricter than == for zeros: 0.0 and -0.0 differ here.
  return std::memcmp(&a, &b, sizeof a) == 0;
}

}  // namespace

bool SameDocumentContent(const LSystemDocument& a, const LSystemDocument& b) {
  for (int slot = kSlotInitial; slot <= kSlotT; ++slot) {
    // The comparison ends at the terminator, so bytes left behind it by a longer, older rule do
    // not count as a change.
    if (strncmp(a.ruleTable[slot], b.ruleTable[slot], kRuleSlotSize) != 0) return false;
  }
  for (int i = 0; i < kPreferenceFlagCount; ++i) {
    if (i != kWindowSizeIndexByte && a.preferenceFlags[i] != b.preferenceFlags[i]) return false;
  }
  // Bits, not values: a NaN read from a file equals itself.
  return strncmp(a.preferenceText, b.preferenceText, kPreferenceTextSize) == 0 &&
         a.level == b.level && a.startX == b.startX && a.startY == b.startY &&
         a.startZ == b.startZ && a.startHeadingXZ == b.startHeadingXZ &&
         a.startHeadingYZ == b.startHeadingYZ && a.startHeadingXY == b.startHeadingXY &&
         SameBits(a.turnAngle, b.turnAngle) && SameBits(a.divisor1, b.divisor1) &&
         SameBits(a.divisor2, b.divisor2) && SameBits(a.divisor3, b.divisor3) &&
         SameBits(a.stepLength, b.stepLength) && SameBits(a.viewAngleY, b.viewAngleY) &&
         SameBits(a.viewAngleX, b.viewAngleX) && SameBits(a.viewAngleZ, b.viewAngleZ) &&
         SameBits(a.zoom, b.zoom);
}
