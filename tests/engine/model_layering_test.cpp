// The model draws nothing: no source of its library includes, directly or
// through its headers, anything of the toolkit or the platform but the
// bounded text copies and the header-only check. (tarvo-model-alone, linked with the model library
// only, checks the same for the link.)
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/files.h"

namespace {

// The quoted includes of a file, as paths from the source folder.
std::vector<std::string> QuotedIncludes(const std::filesystem::path& file) {
  std::vector<std::string> names;
  std::istringstream lines(ReadWholeFile(file));
  const std::regex include(R"(^\s*#\s*include\s*"([^"]+)\")");
  std::smatch match;
  for (std::string line; std::getline(lines, line);) {
    if (std::regex_search(line, match, include)) names.push_back(match[1]);
  }
  return names;
}

// The headers of the drawing on the screen: engine/NAME.h for every
// NAME.cpp of its library.
std::set<std::string> ScreenHeaders() {
  std::set<std::string> headers;
  std::istringstream sources(TARVO_SCREEN_SOURCES);
  for (std::string source; std::getline(sources, source, ',');) {
    headers.insert("engine/" + source.substr(0, source.rfind('.')) + ".h");
  }
  return headers;
}

bool AllowedInTheModel(const std::string& name) {
  static const std::set<std::string> screen = ScreenHeaders();
  return (name.rfind("engine/", 0) == 0 && screen.count(name) == 0) ||
         name == "platform/bounded_text.h" || name == "platform/check.h";
}

TEST(ModelLayering, TheModelIncludesNothingThatDraws) {
  const std::filesystem::path root = TARVO_SOURCE_DIR;
  std::vector<std::string> pending;
  std::istringstream sources(TARVO_MODEL_SOURCES);
  for (std::string source; std::getline(sources, source, ',');) {
    pending.push_back("engine/" + source);
  }
  ASSERT_GE(pending.size(), 5u) << "the model's sources";
  ASSERT_TRUE(ScreenHeaders().count("engine/projection.h")) << "the screen's sources";
  std::set<std::string> seen(pending.begin(), pending.end());
  while (!pending.empty()) {
    const std::string file = pending.back();
    pending.pop_back();
    ASSERT_TRUE(std::filesystem::exists(root / file)) << file;
    for (const std::string& name : QuotedIncludes(root / file)) {
      EXPECT_TRUE(AllowedInTheModel(name)) << file << " includes " << name;
      if (AllowedInTheModel(name) && seen.insert(name).second) pending.push_back(name);
    }
  }
  // The headers the model reads, the walk its sinks are given to among them.
  EXPECT_TRUE(seen.count("engine/interpreter_walk.h")) << "walked through the includes";
}

}  // namespace
