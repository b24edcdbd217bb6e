#include "tests/support/toolkit_fixture.h"

#include "platform/display.h"
#include "platform/screen.h"
#include "tests/support/input_steps.h"
#include "toolkit/dialogs/dialog_items.h"
#include "toolkit/dialogs/dialog_manager.h"
#include "toolkit/graphics/events.h"
#include "toolkit/graphics/raster.h"
#include "toolkit/graphics/text.h"
#include "toolkit/lists/list_manager.h"
#include "toolkit/toolkit.h"
#include "toolkit/windows/window_manager.h"

std::vector<RecordedUpdate> recordedUpdates;
InputEvent recordedEventRecord;

void RecordUpdateEvent() {
  recordedUpdates.push_back(RecordedUpdate{
      recordedEventRecord.kind,
      recordedEventRecord.window != nullptr ? recordedEventRecord.window->number : int16_t{-1}});
}

void ToolkitTest::SetUp() {
  EngineTest::SetUp();
  ResetInputScript();
  ResetToolkit();
  RegisterFontsFrom(TARVO_SOURCE_DIR "/data");
  recordedUpdates.clear();
  recordedEventRecord = InputEvent{};
  SetEventHandler(&recordedEventRecord, RecordUpdateEvent);
}

void ToolkitTest::TearDown() {
  ResetListManager();
  ResetWindowManager();
  ResetResources();
  ResetRasterFonts();
  ResetInputScript();
  EngineTest::TearDown();
}

void ToolkitTest::LoadResources(const std::string& resourceText) {
  LoadResourceText(resourceText.data(), resourceText.size());
}

void ToolkitTest::Play(const std::vector<ScriptStep>& steps) {
  CloseDisplay();
  PlaySteps(steps);
  OpenDisplay();
}

int ToolkitTest::CountColor(int x1, int y1, int x2, int y2, int color) {
  int count = 0;
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x)
      count += screen.pixels[y][x] == color;
  }
  return count;
}
