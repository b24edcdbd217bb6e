/*
 * Checks the global document: the values it is given by default and at program start, how its rule
 * texts are limited in length, and which parts count when two documents are compared.
 * SetDefaultDocument replaces the figure and file names but leaves the view, the preferences and
 * savedDocument alone, while ResetDocument also sets the view and brings savedDocument into step.
 * The DocumentTest cases work directly on the shared globals that their fixture sets up. The
 * comparison cases run without that fixture, so they call ResetDocument themselves before taking a
 * copy to change.
 */
#include "engine/document.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "tests/support/engine_fixture.h"

namespace {

class DocumentTest : public EngineTest {};

TEST_F(DocumentTest, DefaultDocumentIsTheKochSnowflake) {
  // Junk in the whole struct first: a field that SetDefaultDocument left unset would keep its 0x5A
  // bytes and fail below, rather than pass on a value the fixture had already put there.
  std::memset(&document, 0x5A, sizeof document);
  SetDefaultDocument();
  EXPECT_STREQ(document.documentFileName, "default.ls");
  EXPECT_STREQ(document.objectFileName, "default.qx");
  EXPECT_EQ(document.level, 3);
  EXPECT_STREQ(document.ruleTable[kSlotInitial], "D--D--D");
  EXPECT_STREQ(document.ruleTable[kSlotUpperD], "D+D--D+D");
  for (int slot : {kSlotLowerD, kSlotL, kSlotR, kSlotX, kSlotY, kSlotT}) {
    EXPECT_STREQ(document.ruleTable[slot], "") << slot;
  }
  EXPECT_EQ(document.startX, -100);
  EXPECT_EQ(document.startY, -50);
  EXPECT_EQ(document.startZ, 0);
  EXPECT_EQ(document.startHeadingXZ, 0);
  EXPECT_EQ(document.startHeadingYZ, 0);
  EXPECT_EQ(document.startHeadingXY, 90);
  EXPECT_EQ(document.divisor1, 3.0f);
  EXPECT_EQ(document.divisor2, 0.0f);
  EXPECT_EQ(document.divisor3, 0.0f);
  EXPECT_EQ(document.turnAngle, 60.0f);
  EXPECT_EQ(document.stepLength, 200.0f);
}

TEST_F(DocumentTest, DefaultDocumentKeepsViewPreferencesAndFlags) {
  // These differ from the start values, for example zoom 1234 against 300 and zoomStep 10 against
  // 50, so a reset of the view would show.
  document.viewAngleY = 1.5;
  document.viewAngleX = -0.25;
  document.viewAngleZ = 3.0;
  document.zoom = 1234.0f;
  document.zoomStep = 10.0f;
  document.viewAngleStep = 0.1;
  document.preferenceFlags[kWindowSizeIndexByte] = 3;
  std::strcpy(document.preferenceText, "kept");
  document.autoRedraw = 1;
  document.hideAxes = 1;
  // Level 77 cannot be mistaken for the default 3: a copy of the new default document into
  // savedDocument would overwrite it.
  savedDocument.level = 77;
  SetDefaultDocument();
  EXPECT_EQ(document.viewAngleY, 1.5);
  EXPECT_EQ(document.viewAngleX, -0.25);
  EXPECT_EQ(document.viewAngleZ, 3.0);
  EXPECT_EQ(document.zoom, 1234.0f);
  EXPECT_EQ(document.zoomStep, 10.0f);
  EXPECT_EQ(document.viewAngleStep, 0.1);
  EXPECT_EQ(WindowSizeIndex(), 3);
  EXPECT_STREQ(document.preferenceText, "kept");
  EXPECT_EQ(document.autoRedraw, 1);
  EXPECT_EQ(document.hideAxes, 1);
  EXPECT_EQ(savedDocument.level, 77) << "the saved document is not the default one's";
}

TEST_F(DocumentTest, ProgramStartValues) {
  ResetDocument();
  EXPECT_EQ(document.viewAngleY, 0.0);
  EXPECT_EQ(document.viewAngleStep, 0.2617992);
  EXPECT_EQ(document.zoom, 300.0f);
  EXPECT_EQ(document.zoomStep, 50.0f);
  EXPECT_EQ(document.level, 3);
  // The default document is the one saved: nothing to save at start.
  EXPECT_EQ(savedDocument.level, 3);
  EXPECT_STREQ(savedDocument.ruleTable[kSlotUpperD], "D+D--D+D");
}

TEST_F(DocumentTest, RuleTextsKeepAt127Characters) {
  std::string exact(127, 'D');
  SetRuleText(kSlotUpperD, exact.c_str());
  EXPECT_EQ(std::string(document.ruleTable[kSlotUpperD]), exact);
  // 130 characters go in and the first 127 stay; XYZ is dropped and index 127 holds the
  // terminator.
  SetRuleText(kSlotUpperD, (exact + "XYZ").c_str());
  EXPECT_EQ(std::string(document.ruleTable[kSlotUpperD]), exact);
  EXPECT_EQ(document.ruleTable[kSlotUpperD][127], '\0');
  // A slot outside the table is a caller's mistake: the check stops there,
  // before anything is written.
  EXPECT_DEATH(SetRuleText(-1, "x"), "document\\.cpp:[0-9]+: no such rule slot");
  // kRuleSlotCount is the first index past the table. EXPECT_DEATH runs the call in a child
  // process, so this test goes on after it, and the pattern accepts whatever line number the check
  // stands on.
  EXPECT_DEATH(SetRuleText(kRuleSlotCount, "x"), "document\\.cpp:[0-9]+: no such rule slot");
  EXPECT_STREQ(document.ruleTable[kSlotInitial], "D--D--D");
}

TEST_F(DocumentTest, DrawingWindowSizes) {
  struct Case {
    int index;
    int width, height;
  };
  // Index 7 has no size of its own and gets the 400 by 400 of index 2.
  const Case cases[] = {{0, 320, 200}, {1, 320, 320}, {2, 400, 400}, {3, 640, 400}, {7, 400, 400}};
  for (const Case& c : cases) {
    WindowSize size = DrawingWindowSize(c.index);
    EXPECT_EQ(size.width, c.width) << c.index;
    EXPECT_EQ(size.height, c.height) << c.index;
  }
}

}  // namespace

namespace {

// Each row changes one thing in a copy, and `same` tells whether the two must still compare equal.
// Rule texts count up to their terminator, so a 'q' at index 100 of the empty X rule makes no
// difference.
TEST(SameDocumentContent, WhatASaveWritesCountsAndNothingElse) {
  struct Case {
    const char* label;
    void (*change)(LSystemDocument&);
    bool same;
  } cases[] = {
      {"a generator", [](LSystemDocument& d) { std::strcpy(d.ruleTable[kSlotT], "F"); }, false},
      {"the initial string", [](LSystemDocument& d) { d.ruleTable[kSlotInitial][0] = 'X'; }, false},
      {"the level", [](LSystemDocument& d) { ++d.level; }, false},
      {"a start value", [](LSystemDocument& d) { d.startZ = 7; }, false},
      {"a start heading", [](LSystemDocument& d) { d.startHeadingYZ = 90; }, false},
      {"the turn angle", [](LSystemDocument& d) { d.turnAngle += 0.5f; }, false},
      {"a divisor", [](LSystemDocument& d) { d.divisor3 = 4.0f; }, false},
      {"the step length", [](LSystemDocument& d) { d.stepLength = 2.0f; }, false},
      {"a view angle", [](LSystemDocument& d) { d.viewAngleZ = 0.5; }, false},
      {"the zoom", [](LSystemDocument& d) { d.zoom = 350.0f; }, false},
      {"a preference byte", [](LSystemDocument& d) { d.preferenceFlags[5] = 1; }, false},
      {"the preference text", [](LSystemDocument& d) { d.preferenceText[0] = 'x'; }, false},
      {"a zero's sign", [](LSystemDocument& d) { d.viewAngleY = -0.0; }, false},
      {"the window size", [](LSystemDocument& d) { d.preferenceFlags[kWindowSizeIndexByte] = 3; },
       true},
      {"a derived rule", [](LSystemDocument& d) { std::strcpy(d.ruleTable[kSlotMirrorT], "F"); },
       true},
      {"a rule's measured length", [](LSystemDocument& d) { d.ruleLengths[2] = 99; }, true},
      {"the buttons' steps", [](LSystemDocument& d) { d.zoomStep = 10.0f; }, true},
      {"an option flag", [](LSystemDocument& d) { d.hideAxes = 1; }, true},
      {"the file names", [](LSystemDocument& d) { std::strcpy(d.documentFileName, "x.ls"); }, true},
      {"text after a rule's end", [](LSystemDocument& d) { d.ruleTable[kSlotX][100] = 'q'; }, true},
  };
  ResetDocument();
  const LSystemDocument start = document;
  for (const Case& c : cases) {
    // A fresh copy for each row, so that one row's change cannot decide the result of the next.
    LSystemDocument changed = start;
    c.change(changed);
    EXPECT_EQ(SameDocumentContent(start, changed), c.same) << c.label;
    // The answer must not depend on which document comes first.
    EXPECT_EQ(SameDocumentContent(changed, start), c.same) << c.label;
  }
  LSystemDocument notANumber = start;
  // A NaN is unequal to itself under ==, while -0.0 equals 0.0. This check and the row for a
  // zero's sign together demand that numbers be compared by representation, not by ==.
  notANumber.divisor1 = std::nanf("");
  EXPECT_TRUE(SameDocumentContent(notANumber, notANumber)) << "a NaN read from a file";
}

}  // namespace
