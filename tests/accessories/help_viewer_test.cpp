// The help viewer: reading topics (line ends, paragraphs, limits), the
// viewer's list and shown topic under scripted clicks, a missing file, and
// every topic of the program's help file fitting the text box.
#include "accessories/help_viewer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/display.h"
#include "shell/menu_commands.h"
#include "shell/resource_numbers.h"
#include "shell/shell.h"
#include "tests/support/input_steps.h"
#include "tests/support/pixel_rules.h"
#include "tests/support/shell_fixture.h"
#include "toolkit/dialogs/dialog_items.h"
#include "toolkit/dialogs/dialog_manager.h"
#include "toolkit/graphics/text.h"

namespace {

std::FILE* FromText(const std::string& content) {
  std::FILE* file = std::tmpfile();
  std::fwrite(content.data(), 1, content.size(), file);
  std::rewind(file);
  return file;
}

TEST(HelpTopicTest, ReadsTitleBodyAndLineEnds) {
  struct Case {
    const char* what;
    std::string content;
    const char* title;
    const char* body;
  };
  const Case cases[] = {
      {"lines join", "T\nskip\nab \ncd|-----", "T", "ab cd"},
      {"a blank line ends the paragraph and stays", "T\nx\nab\n\ncd|", "T", "ab\n\ncd"},
      {"two blank lines stay", "T\nx\nab\n\n\ncd|", "T", "ab\n\n\ncd"},
      {"CR LF", "T\r\nx\r\nab\r\n\r\ncd|", "T", "ab\n\ncd"},
      {"a blank line after joined lines", "T\nx\nab \ncd\n\nef|", "T", "ab cd\n\nef"},
      {"lone CR kept", "T\nx\na\rb|", "T", "a\rb"},
      {"no bar", "T\nx\nabc", "T", "abc"},
      {"long title", std::string(90, 't') + "\nx\nb|", nullptr, "b"},
  };
  for (const Case& c : cases) {
    std::FILE* file = FromText(c.content);
    static HelpTopic topic;
    ASSERT_TRUE(ReadHelpTopic(file, topic)) << c.what;
    EXPECT_STREQ(topic.title, c.title ? c.title : std::string(78, 't').c_str()) << c.what;
    EXPECT_STREQ(topic.body, c.body) << c.what;
    std::fclose(file);
  }
}

TEST(HelpTopicTest, SkipsFiveCharactersBetweenTopicsAndStopsAtTheEnd) {
  std::FILE* file = FromText("One\n-\nfirst|12345Two\n-\nsecond|");
  static HelpTopic topic;
  ASSERT_TRUE(ReadHelpTopic(file, topic));
  ASSERT_TRUE(ReadHelpTopic(file, topic));
  EXPECT_STREQ(topic.title, "Two");
  EXPECT_STREQ(topic.body, "second");
  EXPECT_FALSE(ReadHelpTopic(file, topic));
  std::fclose(file);
}

class HelpViewerTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    // Tests run side by side: each gets a file of its own.
    path_ = ::testing::TempDir() + "tarvo-help-test-" + std::to_string(getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".hlp";
  }
  void TearDown() override {
    std::remove(path_.c_str());
    ShellTest::TearDown();
  }
  void Write(int topics) {
    std::FILE* file = std::fopen(path_.c_str(), "wb");
    for (int i = 0; i < topics; ++i)
      std::fprintf(file, "Topic %d\r\n-\r\nBody %d|-----", i, i);
    std::fclose(file);
  }
  // A click on row (from 1) of the topic list.
  std::vector<ScriptStep> Row(int row, uint32_t at) {
    ScreenSpot spot = DialogItemSpot(shell.helpDialog, 2);
    Rectangle r{};
    LookUpDialogItem(shell.helpDialog, 2, nullptr, nullptr, &r);
    spot.h -= 20;
    spot.v = shell.helpDialog->bounds.top + r.top + (row - 1) * text.lineHeight + 5;
    return ClickOn(spot, at);
  }
  std::string path_;
};

TEST_F(HelpViewerTest, ShowsTheClickedTopicsAndReturnOrEscapeCloses) {
  Write(3);
  struct Case {
    const char* what;
    std::vector<int> rows;
    int shown;
    int draws;
  };
  const Case cases[] = {
      {"first shown at once", {}, 0, 1},
      {"second title", {2}, 1, 2},
      {"second then first", {2, 1}, 0, 3},
      {"below the last title", {10}, 0, 1},
  };
  for (const Case& c : cases) {
    for (char closing : {'\r', '\x1b'}) {
      SCOPED_TRACE(closing == '\r' ? "Return" : "Escape");
      std::vector<ScriptStep> steps;
      uint32_t at = 10;
      for (int row : c.rows) {
        for (const ScriptStep& s : Row(row, at))
          steps.push_back(s);
        at += 10;
      }
      // The pointer rests on the third title: a key is no click there.
      for (const ScriptStep& s : Row(3, at))
        if (s.action == ScriptAction::Move || s.action == ScriptAction::Release)
          steps.push_back(ScriptStep{s.atMillis, ScriptAction::Move, s.h, s.v, 0, 0, 0});
      steps.push_back(TypeKey(at + 10, closing));
      Play(steps);
      EXPECT_TRUE(ShowHelp(path_.c_str())) << c.what;
      EXPECT_EQ(helpViewer.topicCount, 3) << c.what;
      EXPECT_EQ(helpViewer.shownTopic, c.shown) << c.what;
      EXPECT_EQ(helpViewer.showCount, c.draws) << c.what;
      EXPECT_FALSE(shell.helpDialog->visible) << c.what;
      EXPECT_FALSE(InputScriptHasSteps()) << c.what;
    }
  }
}

TEST_F(HelpViewerTest, KeysShowTheTopicTheyMoveTo) {
  Write(30);
  struct Case {
    const char* what;
    std::vector<ScriptStep> input;
    int shown;
    int draws;
  };
  const Case cases[] = {
      {"down", {ExtendedKey(10, kScanDown)}, 1, 2},
      {"down twice and up",
       {ExtendedKey(10, kScanDown), ExtendedKey(11, kScanDown), ExtendedKey(12, kScanUp)},
       1,
       4},
      {"to the end", {ExtendedKey(10, kScanEnd)}, 29, 2},
      {"up from the first", {ExtendedKey(10, kScanUp)}, 0, 1},
      {"the wheel scrolls, the topic stays", {TurnWheel(10, -2)}, 0, 1},
      {"a key no list takes", {ExtendedKey(10, kScanLeft)}, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<ScriptStep> steps = c.input;
    steps.push_back(TypeKey(100, '\r'));
    Play(steps);
    ASSERT_TRUE(ShowHelp(path_.c_str()));
    EXPECT_EQ(helpViewer.shownTopic, c.shown);
    EXPECT_EQ(helpViewer.showCount, c.draws);
    EXPECT_FALSE(InputScriptHasSteps());
  }
}

// No help file holds a topic of 64 KiB: reading stops there, memory and
// time stay small whatever the file (here /dev/zero, a line without end).
TEST(HelpTopicTest, ATopicPastTheReadingLimitEndsTheReading) {
  struct Case {
    const char* what;
    std::string content;
    bool read;
    bool tooLong;
  };
  const Case cases[] = {
      {"endless title", std::string(70000, 't'), false, true},
      {"endless skipped line", "T\n" + std::string(70000, '-'), false, true},
      {"endless body", "T\n-\n" + std::string(70000, 'b'), false, true},
      {"long body within the limit", "T\n-\n" + std::string(60000, 'b') + "|", true, false},
  };
  for (const Case& c : cases) {
    std::FILE* file = FromText(c.content);
    static HelpTopic topic;
    EXPECT_EQ(ReadHelpTopic(file, topic), c.read) << c.what;
    EXPECT_EQ(topic.tooLong, c.tooLong) << c.what;
    if (c.read) {
      EXPECT_EQ(std::strlen(topic.body), 2999u) << c.what;
    }
    std::fclose(file);
  }
  std::FILE* zero = std::fopen("/dev/zero", "rb");
  ASSERT_NE(zero, nullptr);
  static HelpTopic topic;
  EXPECT_FALSE(ReadHelpTopic(zero, topic));
  EXPECT_TRUE(topic.tooLong);
  std::fclose(zero);
}

TEST_F(HelpViewerTest, AFileWithoutEndAnswersFalseAsAMissingOne) {
  EXPECT_FALSE(ShowHelp("/dev/zero"));
  EXPECT_FALSE(shell.helpDialog->visible);
  EXPECT_EQ(helpViewer.topicCount, 0);
}

TEST_F(HelpViewerTest, ACloseRequestClosesTheViewerAndWaitsForTheMainLoop) {
  Write(3);
  // A close request answers a dialog as item 2, which here is the topic
  // list, not a way out; a viewer that misses it spins for ever, so a
  // watchdog ends the test instead.
  alarm(20);
  Play({CloseWindow(10)});
  EXPECT_TRUE(ShowHelp(path_.c_str()));
  alarm(0);
  EXPECT_FALSE(shell.helpDialog->visible);
  EXPECT_TRUE(display.input.closeRequested);
}

TEST_F(HelpViewerTest, ListsAtMostFiftyTopics) {
  Write(60);
  Play({TypeKey(10, '\r')});
  EXPECT_TRUE(ShowHelp(path_.c_str()));
  EXPECT_EQ(helpViewer.topicCount, 50);
}

TEST_F(HelpViewerTest, AMissingFileAnswersFalseAndTheMenuShowsAlertTwelve) {
  EXPECT_FALSE(ShowHelp("/nonexistent/Tarvo.hlp"));
  EXPECT_FALSE(shell.helpDialog->visible);
  // The menu item in a folder without the help file: alert 12, and the program goes on.
  Play({TypeKey(10, '\r')});
  shell.quitRequested = 0;
  HandleAppleChoice(kHelpItem);
  EXPECT_EQ(ItemText(shell.alertDialog, kAlertMessageItem), "Error: Help File not found");
  EXPECT_EQ(shell.quitRequested, 0);
}

TEST_F(HelpViewerTest, ATopicsTextKeepsAMarginInsideItsFrame) {
  OpenDialog(shell.helpDialog);
  SetCurrentPort(shell.helpDialog);
  char body[] = "d D L R X Y T: at the last level\ndraws one step\n\nd again";
  DrawHelpBody(body);
  FrameRectangle(kHelpTextBox);
  const Rectangle& d = shell.helpDialog->bounds;
  Box frame{d.left + kHelpTextBox.left, d.top + kHelpTextBox.top, d.left + kHelpTextBox.right,
            d.top + kHelpTextBox.bottom};
  // Black frame; white for three columns inside its left edge and one row
  // under its top, whatever the text.
  EXPECT_EQ(Mismatches(frame,
                       [&](int x, int y) {
                         if (OnBorder(frame, x, y)) return 0;
                         if (x <= frame.left + 3 || y == frame.top + 1) return 15;
                         return int{screen.pixels[y][x]};
                       }),
            "");
  EXPECT_GT(CountColor(frame.left + 1, frame.top + 1, frame.right - 1, frame.bottom - 1, 0), 100);
}

// The topics of a help file that fit the text box and the list; each one
// that does not is reported.
int FittingTopics(const char* path) {
  std::FILE* file = std::fopen(path, "rb");
  EXPECT_NE(file, nullptr) << path;
  if (file == nullptr) return 0;
  SelectTextFont();
  EXPECT_EQ(text.charWidth, 6);
  static HelpTopic topic;
  int count = 0;
  const int height = kHelpTextInside.bottom - kHelpTextInside.top;
  while (ReadHelpTopic(file, topic)) {
    ++count;
    std::string body = topic.body;
    EXPECT_LT(body.size(), static_cast<size_t>(kMaxBoxText)) << topic.title;
    std::vector<WrappedLine> lines = WrapTextInBox(topic.body, kHelpTextInside);
    EXPECT_FALSE(lines.empty()) << topic.title;
    if (lines.empty()) continue;
    EXPECT_EQ(static_cast<size_t>(lines.back().start + lines.back().length), body.size())
        << topic.title;
    EXPECT_LE(lines.back().top + text.lineHeight, height) << topic.title;
    // The list shows about 19 characters of a title.
    EXPECT_LE(std::string(topic.title).size(), 18u) << topic.title;
  }
  std::fclose(file);
  return count;
}

TEST_F(HelpViewerTest, EveryTopicOfTheProgramsHelpFitsTheTextBox) {
  const int count = FittingTopics(TARVO_SOURCE_DIR "/data/Tarvo.hlp");
  EXPECT_GE(count, 10);
  EXPECT_LE(count, kMaxHelpTopics);
}

// The browser build's help is the program's with the page's topics after it.
TEST_F(HelpViewerTest, ThePagesHelpTopicsFitAfterTheProgramsOwn) {
  const int pageCount = FittingTopics(TARVO_SOURCE_DIR "/web/page-help.hlp");
  EXPECT_GE(pageCount, 4);
  EXPECT_LE(FittingTopics(TARVO_SOURCE_DIR "/data/Tarvo.hlp") + pageCount, kMaxHelpTopics);
}

}  // namespace
