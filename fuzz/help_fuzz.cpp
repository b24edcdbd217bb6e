// The help file reader on any bytes: every topic is read within its fields
// and each read moves on through the file; then the help viewer shows the
// file, with a click on each listed title before Return closes it.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "accessories/help_viewer.h"
#include "fuzz/fuzz_support.h"
#include "platform/display.h"
#include "platform/input_script.h"
#include "shell/shell.h"
#include "toolkit/dialogs/dialog_items.h"
#include "toolkit/dialogs/dialog_manager.h"
#include "toolkit/graphics/events.h"
#include "toolkit/graphics/text.h"

namespace {

constexpr int kTopicList = 2;     // the list item of the help dialog
constexpr int kRowsClicked = 20;  // titles clicked at most, from the first

int ReadEveryTopic(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  TARVO_CHECK(file != nullptr, "the help file cannot be opened");
  static HelpTopic topic;
  int topics = 0;
  long before = std::ftell(file);
  while (ReadHelpTopic(file, topic)) {
    TARVO_CHECK(strnlen(topic.title, kHelpTitleSize) < kHelpTitleSize, "a title is not terminated");
    TARVO_CHECK(strnlen(topic.body, kHelpBodySize) < kHelpBodySize, "a body is not terminated");
    long after = std::ftell(file);
    TARVO_CHECK(after > before, "a topic was read without moving on through the file");
    before = after;
    ++topics;
  }
  std::fclose(file);
  return topics;
}

ScriptStep Step(uint32_t at, ScriptAction action, int h, int v, uint8_t key) {
  return ScriptStep{at, action, static_cast<int16_t>(h), static_cast<int16_t>(v), key, 0, 0};
}

void InputExhausted() {
  display.input.closeRequested = true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  EnterFuzzFolder();
  StartFuzzProgram();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string path = WriteFuzzFile("input.hlp", data, size);
  int topics = ReadEveryTopic(path);

  // The dialog is centred when it opens; centred now, its rows are known.
  DlogRecord* dialog = shell.helpDialog;
  CentreDialog(dialog);
  Rectangle list{};
  LookUpDialogItem(dialog, kTopicList, nullptr, nullptr, &list);
  std::vector<ScriptStep> steps;
  uint32_t at = 10;
  int h = dialog->bounds.left + list.left + 20;
  for (int row = 0; row < topics && row < kRowsClicked; ++row, at += 10) {
    int v = dialog->bounds.top + list.top + row * text.lineHeight + 5;
    steps.push_back(Step(at, ScriptAction::Press, h, v, 0));
    steps.push_back(Step(at + 1, ScriptAction::Release, h, v, 0));
  }
  steps.push_back(Step(at + 10, ScriptAction::Key, 0, 0, '\r'));
  CloseDisplay();
  display.input = InputRecord{};
  PlayInputScript(steps);
  inputScript.onExhausted = InputExhausted;
  OpenDisplay();
  TARVO_CHECK(ShowHelp(path.c_str()), "the help viewer cannot open the help file");
  TARVO_CHECK(helpViewer.topicCount == (topics < kMaxHelpTopics ? topics : kMaxHelpTopics),
              "the viewer lists another number of topics than the file holds");
  CloseDisplay();
  UseDisplayBackend(&headlessBackend);
  OpenDisplay();
  display.input = InputRecord{};
  return 0;
}
