/*
 * Adds fonts, an empty input script and an event handler to the engine fixture. The handler takes
 * no arguments and reads the event from the global record registered with it. StartToolkit is
 * separate from SetUp so that a derived fixture can start without this handler.
 */
#include "tests/support/toolkit_fixture.h"

#include "platform/display.h"
#include "platform/screen.h"
#include "program/record_resets.h"
#include "tests/support/input_steps.h"
#include "toolkit/dialogs/dialog_items.h"
#include "toolkit/dialogs/dialog_manager.h"
#include "toolkit/graphics/events.h"
#include "toolkit/graphics/raster.h"
#include "toolkit/graphics/text.h"
#include "toolkit/lists/list_manager.h"
#include "toolkit/windows/window_manager.h"

std::vector<RecordedUpdate> recordedUpdates;
InputEvent recordedEventRecord;

void RecordUpdateEvent() {
  // An event without a window is recorded as number -1.
  recordedUpdates.push_back(RecordedUpdate{
      recordedEventRecord.kind,
      recordedEventRecord.window != nullptr ? recordedEventRecord.window->number : int16_t{-1}});
}

void ToolkitTest::SetUp() {
  StartToolkit();
  recordedEventRecord = InputEvent{};
  SetEventHandler(&recordedEventRecord, RecordUpdateEvent);
}

void ToolkitTest::StartToolkit() {
  // The qualified name avoids virtual dispatch, which would enter the derived SetUp again without
  // end.
  EngineTest::SetUp();
  ResetInputScript();
  RegisterFontsFrom(TARVO_SOURCE_DIR "/data");
  recordedUpdates.clear();
}

void ToolkitTest::TearDown() {
  ResetInputScript();
  EngineTest::TearDown();
}

void ToolkitTest::ResetRecords() {
  ResetRecordsThrough<ResetLayer::accessories>();
}

void ToolkitTest::LoadResources(const std::string& resourceText) {
  LoadResourceText(resourceText.data(), resourceText.size());
}

void ToolkitTest::Play(const std::vector<ScriptStep>& steps) {
  // The script is replaced only while the display is closed.
  CloseDisplay();
  PlaySteps(steps);
  OpenDisplay();
}
