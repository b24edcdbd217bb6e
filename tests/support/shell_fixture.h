// The program's resource file loaded into a clean toolkit, every shell
// handle filled as start-up fills it, the drawing window and the control
// window on the screen with the document's values.
#pragma once

#include <string>
#include <vector>

#include "platform/input_script.h"
#include "tests/support/toolkit_fixture.h"
#include "toolkit/windows/resources.h"

class ShellTest : public ToolkitTest {
 protected:
  void SetUp() override;
  // The program's whole reset table, its hooks included.
  void ResetRecords() override;

  struct Spot {
    int h, v;
  };
  // The screen point in the middle of item of dialog as it stands now.
  static Spot ItemSpot(DlogRecord* dialog, int item);
  // A press and release in the middle of item, at time at; the item given
  // by its number or by its text ("OK").
  static std::vector<ScriptStep> Click(DlogRecord* dialog, int item, uint32_t at);
  static std::vector<ScriptStep> Click(DlogRecord* dialog, const char* text, uint32_t at);
  // The text of item of dialog.
  static std::string ItemText(DlogRecord* dialog, int item);
};
