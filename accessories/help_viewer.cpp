// Sections: reading, showing.
#include "accessories/help_viewer.h"

#include "platform/display.h"
#include "toolkit/dialogs/dialog_items.h"
#include "toolkit/dialogs/dialog_manager.h"
#include "toolkit/graphics/colour_roles.h"
#include "toolkit/graphics/events.h"
#include "toolkit/graphics/text.h"
#include "toolkit/lists/list_manager.h"
#include "toolkit/windows/window_manager.h"

HelpViewerState helpViewer{0, -1, 0, {}, nullptr, nullptr};

void ResetHelpViewer() {
  helpViewer = HelpViewerState{0, -1, 0, {}, nullptr, nullptr};
}

namespace {

// A topic is a few kilobytes: a title, a line and a body of at most 2999
// characters that are kept. Reading a topic stops after this many.
constexpr int kTopicReadLimit = 64 * 1024;

// The help file's characters for one topic, counted against the limit.
struct TopicReader {
  std::FILE* file;
  int count;
  bool overLimit;
};

int ReadOne(TopicReader& reader) {
  if (reader.count >= kTopicReadLimit) {
    reader.overLimit = true;
    return EOF;
  }
  int c = std::fgetc(reader.file);
  if (c != EOF) ++reader.count;
  return c;
}

// The next character with a CR in front of an LF dropped; EOF at the end
// and at the limit.
int NextChar(TopicReader& reader) {
  int c = ReadOne(reader);
  if (c != '\r') return c;
  int after = ReadOne(reader);
  if (after == '\n') return '\n';
  if (after != EOF) {
    std::ungetc(after, reader.file);
    --reader.count;
  }
  return c;
}

// Shows topic k of the file, read again from its start.
void ShowTopic(std::FILE* file, int k) {
  HelpTopic& topic = helpViewer.topic;
  std::rewind(file);
  for (int i = 0; i <= k; ++i) {
    if (!ReadHelpTopic(file, topic)) return;
  }
  DrawHelpBody(topic.body);
  helpViewer.shownTopic = k;
  ++helpViewer.showCount;
}

// Arrow and page keys move through the titles and the wheel scrolls them;
// a title the keys select is shown at once.
int TopicListFilter(DlogRecord*, const ModalInput& input) {
  ListHandle list = helpViewer.topicList;
  int before = GetListSelection(list);
  if (input.scanCode != 0) ListKey(input.scanCode, list);
  if (input.wheelTurns != 0) ListWheel(input.wheelTurns, list);
  int k = GetListSelection(list);
  if (k != before && k >= 0 && k < helpViewer.topicCount) {
    ShowTopic(helpViewer.file, k);
    FrameRectangle(kHelpTextBox);
  }
  return 0;
}

}  // namespace

// ---- reading -------------------------------------------------------------------

bool ReadHelpTopic(std::FILE* file, HelpTopic& topic) {
  topic.title[0] = '\0';
  topic.body[0] = '\0';
  topic.tooLong = false;
  TopicReader reader{file, 0, false};
  int c = NextChar(reader);
  if (c == EOF) return false;
  int length = 0;
  for (; c != EOF && c != '\n'; c = NextChar(reader)) {
    if (length < kHelpTitleSize - 1) topic.title[length++] = static_cast<char>(c);
  }
  topic.title[length] = '\0';
  // The line under the title is skipped whatever it holds.
  if (c != EOF) {
    for (c = NextChar(reader); c != EOF && c != '\n'; c = NextChar(reader)) {
    }
  }
  length = 0;
  auto append = [&](int character) {
    if (length < kHelpBodySize - 1) topic.body[length++] = static_cast<char>(character);
  };
  if (c != EOF) {
    int lineEnds = 0;  // in a row, up to c
    for (c = NextChar(reader); c != EOF && c != '|'; c = NextChar(reader)) {
      if (c != '\n') {
        lineEnds = 0;
        append(c);
        continue;
      }
      // A lone line end joins the lines. The next one in a row ends the
      // paragraph, and the empty line between paragraphs shows as it does
      // in the file: the first line end comes back with it.
      if (++lineEnds == 2) append('\n');
      if (lineEnds >= 2) append('\n');
    }
  }
  topic.body[length] = '\0';
  for (int i = 0; c != EOF && i < 5; ++i)
    c = ReadOne(reader);
  if (reader.overLimit) {
    // No help file holds such a topic: the reading ends here.
    topic.tooLong = true;
    return false;
  }
  return true;
}

// ---- showing -------------------------------------------------------------------

void DrawHelpBody(char* body) {
  char nothing[1] = "";
  DrawTextOnWhite(nothing, kHelpTextBox);
  DrawTextBox(body, kHelpTextInside, port.portBounds, kOutlineColor);
}

bool ShowHelp(const char* path) {
  DlogRecord* dialog = GetDialogByNumber(kHelpDialog);
  WindowHead* savedPort = nullptr;
  GetCurrentPort(&savedPort);
  SetCurrentPort(dialog);
  OpenDialog(dialog);
  ListHandle topicList = nullptr;
  NewListInItem(dialog, 2, &topicList);
  std::FILE* file = path != nullptr ? std::fopen(path, "rb") : nullptr;
  if (file == nullptr) {
    DismissWindow(dialog);
    DisposeList(topicList);
    SetCurrentPort(savedPort);
    return false;
  }
  HelpTopic& topic = helpViewer.topic;
  int topicCount = 0;
  helpViewer.topicCount = 0;
  helpViewer.shownTopic = -1;
  helpViewer.showCount = 0;
  while (topicCount < kMaxHelpTopics && ReadHelpTopic(file, topic)) {
    AppendListRow(topic.title, topicList);
    if (topicCount == 0) {
      DrawHelpBody(topic.body);
      helpViewer.shownTopic = 0;
      helpViewer.showCount = 1;
    }
    ++topicCount;
  }
  if (topic.tooLong || std::ferror(file)) {
    // Not a help file: as one that cannot be opened.
    std::fclose(file);
    DismissWindow(dialog);
    DisposeList(topicList);
    SetCurrentPort(savedPort);
    helpViewer.topicCount = 0;
    return false;
  }
  helpViewer.topicCount = topicCount;
  FrameRectangle(kHelpTextBox);
  SelectListRow(0, topicList);
  helpViewer.file = file;
  helpViewer.topicList = topicList;
  for (;;) {
    int16_t item = 0;
    RunModalDialog(TopicListFilter, &item);
    // Escape and a close request answer as item 2, the list here: both
    // close the viewer, the request being left for the main loop.
    if (item == 1 || CloseRequested() || dialogManager.choiceKey == kKeyEscape) break;
    if (item != 2) continue;
    Point mouse{};
    GetMouseLocal(mouse);
    ListClick(mouse, 0, topicList);
    int k = GetListSelection(topicList);
    if (k >= 0 && k < topicCount) {
      ShowTopic(file, k);
      FrameRectangle(kHelpTextBox);
    }
  }
  helpViewer.file = nullptr;
  helpViewer.topicList = nullptr;
  std::fclose(file);
  DismissWindow(dialog);
  DisposeList(topicList);
  SetCurrentPort(savedPort);
  return true;
}
