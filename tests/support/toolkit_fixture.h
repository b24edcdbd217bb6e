// A clean toolkit for every test: screen, fonts, resources from a text,
// window, dialog and list managers, and scripted input on demand.
#pragma once

#include <string>
#include <vector>

#include "platform/input_script.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/pixel_rules.h"
#include "toolkit/graphics/events.h"
#include "toolkit/windows/resources.h"

class ToolkitTest : public EngineTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Through the help viewer.
  void ResetRecords() override;
  // The screen, an empty input script and the fonts, on records just reset.
  void StartToolkit();

  // Loads resources from text written one record per line.
  void LoadResources(const std::string& resourceText);
  // Plays an input script from now on (the screen stays as it is).
  void Play(const std::vector<ScriptStep>& steps);
};

// The dispatcher the window manager calls for update events: records them.
struct RecordedUpdate {
  uint16_t kind;
  int16_t windowNumber;
};
extern std::vector<RecordedUpdate> recordedUpdates;
extern InputEvent recordedEventRecord;
void RecordUpdateEvent();
