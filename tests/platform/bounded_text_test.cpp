/*
 * Checks that CopyText keeps at most five characters in a six-byte field, always ends them with a
 * zero, returns the length kept and takes a null source as empty text.
 */
#include "platform/bounded_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

TEST(BoundedText, CutsAtTheFieldAndAlwaysTerminates) {
  struct Case {
    const char* label;
    const char* source;
    const char* expected;
  };
  const Case cases[] = {
      {"fits", "abc", "abc"}, {"exactly full", "abcde", "abcde"}, {"too long", "abcdefgh", "abcde"},
      {"empty", "", ""},      {"null source", nullptr, ""},
  };
  for (const Case& c : cases) {
    char field[6];
    // Filled with x, the field holds no zero that could hide a missing terminator.
    std::memset(field, 'x', sizeof field);
    size_t length = CopyText(field, c.source);
    EXPECT_STREQ(field, c.expected) << c.label;
    EXPECT_EQ(length, std::string(c.expected).size()) << c.label;
  }
}
