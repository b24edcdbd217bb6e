// The program's checks of its own promises: a caller's mistake stops the
// program at once, naming the check's file and line and what was wrong,
// before anything is read or written out of bounds.
#include "platform/check.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/document.h"
#include "engine/interpreter.h"
#include "platform/screen.h"

namespace {

TEST(ProgramChecks, ACallersMistakeStopsWithFileAndLine) {
  struct Case {
    const char* label;
    void (*call)();
    const char* where;  // the check's file and what it says, as a pattern
  };
  const Case cases[] = {
      {"interpreting a slot past the rule table",
       [] { InterpretRule(kRuleSlotCount, 0, 0, 0, 0, 0, 0, 1, 1); },
       "interpreter\\.cpp:[0-9]+: no such rule slot"},
      {"interpreting a slot below it", [] { InterpretRule(-1, 0, 0, 0, 0, 0, 0, 1, 1); },
       "interpreter\\.cpp:[0-9]+: no such rule slot"},
      {"a palette entry past the palette", [] { SetPaletteEntry(kPaletteSize, 0); },
       "screen\\.cpp:[0-9]+: no such palette entry"},
      {"a palette entry below it", [] { SetPaletteEntry(-1, 0); },
       "screen\\.cpp:[0-9]+: no such palette entry"},
      {"the turn angle's text with no room", [] { FormatTurnAngleText(1.0f, nullptr, 0); },
       "document\\.cpp:[0-9]+: no room for the turn angle's text"},
  };
  for (const Case& c : cases)
    EXPECT_DEATH(c.call(), std::string("tarvo: internal error at .*") + c.where) << c.label;
}

TEST(ProgramChecks, AKeptPromiseGoesOnAndTheFailedOneNamesItsCondition) {
  int reached = 0;
  TARVO_CHECK(reached == 0, "never shown");
  ++reached;
  EXPECT_EQ(reached, 1);
  EXPECT_DEATH(TARVO_CHECK(reached == 2, "the count is off"),
               "check_test\\.cpp:[0-9]+: the count is off \\(reached == 2\\)");
}

}  // namespace
