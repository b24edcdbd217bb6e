// Sections: reading, showing.
#include "accessories/help_viewer.h"

#include "platform/display.h"
#include "toolkit/dialogs/dialog_items.h"
#include "toolkit/dialogs/dialog_manager.h"
#include "toolkit/graphics/events.h"
#include "toolkit/graphics/text.h"
#include "toolkit/lists/list_manager.h"
#include "toolkit/windows/window_manager.h"

HelpViewerState helpViewer{0, -1, 0};

namespace {

constexpr int kHelpDialog = 402;

// The next character with a CR in front of an LF dropped; EOF at the end.
int NextChar(std::FILE* file) {
  int c = std::fgetc(file);
  if (c != '\r') return c;
  int after = std::fgetc(file);
  if (after == '\n') return '\n';
  if (after != EOF) std::ungetc(after, file);
  return c;
}

// Shows topic k of the file, read again from its start.
void ShowTopic(std::FILE* file, int k) {
  static HelpTopic topic;  // too big for the stack of every caller
  std::rewind(file);
  for (int i = 0; i <= k; ++i) {
    if (!ReadHelpTopic(file, topic)) return;
  }
  DrawTextOnWhite(topic.body, kHelpTextBox);
  helpViewer.shownTopic = k;
  ++helpViewer.showCount;
}

}  // namespace

// ---- reading -------------------------------------------------------------------

bool ReadHelpTopic(std::FILE* file, HelpTopic& topic) {
  topic.title[0] = '\0';
  topic.body[0] = '\0';
  int c = NextChar(file);
  if (c == EOF) return false;
  int length = 0;
  for (; c != EOF && c != '\n'; c = NextChar(file)) {
    if (length < kHelpTitleSize - 1) topic.title[length++] = static_cast<char>(c);
  }
  topic.title[length] = '\0';
  if (c == EOF) return true;
  // The line under the title is skipped whatever it holds.
  for (c = NextChar(file); c != EOF && c != '\n'; c = NextChar(file)) {
  }
  if (c == EOF) return true;
  length = 0;
  bool afterLineEnd = false;
  for (c = NextChar(file); c != EOF && c != '|'; c = NextChar(file)) {
    bool lineEnd = c == '\n';
    // A lone line end joins the lines; a second one in a row breaks the paragraph.
    bool keep = !lineEnd || afterLineEnd;
    afterLineEnd = lineEnd;
    if (keep && length < kHelpBodySize - 1) topic.body[length++] = static_cast<char>(c);
  }
  topic.body[length] = '\0';
  for (int i = 0; c != EOF && i < 5; ++i)
    c = std::fgetc(file);
  return true;
}

// ---- showing -------------------------------------------------------------------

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
  static HelpTopic topic;
  int topicCount = 0;
  helpViewer = HelpViewerState{0, -1, 0};
  while (topicCount < kMaxHelpTopics && ReadHelpTopic(file, topic)) {
    AppendListRow(topic.title, topicList);
    if (topicCount == 0) {
      DrawTextOnWhite(topic.body, kHelpTextBox);
      helpViewer.shownTopic = 0;
      helpViewer.showCount = 1;
    }
    ++topicCount;
  }
  helpViewer.topicCount = topicCount;
  FrameRectangle(kHelpTextBox);
  SelectListRow(0, topicList);
  for (;;) {
    int16_t item = 0;
    RunModalDialog(nullptr, &item);
    // A close request answers as item 2, the list here: it closes the
    // viewer and is left for the main loop.
    if (item == 1 || display.input.closeRequested) break;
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
  std::fclose(file);
  DismissWindow(dialog);
  DisposeList(topicList);
  SetCurrentPort(savedPort);
  return true;
}
