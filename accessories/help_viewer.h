// The help viewer: dialog 402 with the topic titles of a help file in a
// list on the left and the selected topic's text on the right.
#pragma once

#include <cstdint>
#include <cstdio>

#include "toolkit/graphics/port.h"
#include "toolkit/lists/list_manager.h"

// The viewer's dialog in the resource file.
inline constexpr int16_t kHelpDialog = 402;
inline constexpr int kMaxHelpTopics = 50;
inline constexpr int kHelpTitleSize = 79;  // 78 characters and the terminator
inline constexpr int kHelpBodySize = 3000;
// The topic text's box in the dialog's coordinates, framed; the text
// stands inside it with a margin, so no first letter touches the frame.
inline constexpr Rectangle kHelpTextBox{4, 150, 260, 491};
inline constexpr Rectangle kHelpTextInside{6, 154, 258, 487};

struct HelpTopic {
  char title[kHelpTitleSize];
  char body[kHelpBodySize];  // a paragraph break is '\n'
  bool tooLong;              // the topic went on past the reading limit (64 KiB)
};

// What the viewer showed last, for tests and diagnostics, and the topic
// being read.
struct HelpViewerState {
  int topicCount;        // topics listed by the last ShowHelp
  int shownTopic;        // topic whose text was drawn last; -1 before any
  int showCount;         // topic texts drawn by the last ShowHelp
  HelpTopic topic;       // scratch for reading; too big for the stack of every caller
  std::FILE* file;       // the help file while the viewer shows it, else none
  ListHandle topicList;  // its list of titles then, else none
};

extern HelpViewerState helpViewer;

// Nothing shown, no topic read.
void ResetHelpViewer();

// Reads the next topic of file into topic; false at the end of the file
// before a title was read, and false with topic.tooLong set when the topic
// has not ended within 64 KiB (the reading stops there).
bool ReadHelpTopic(std::FILE* file, HelpTopic& topic);
// Draws a topic's text in the framed box of dialog 402, the current port.
void DrawHelpBody(char* body);
// Shows the help file at path in dialog 402 until its button closes it
// (true); false when the file cannot be opened.
bool ShowHelp(const char* path);
